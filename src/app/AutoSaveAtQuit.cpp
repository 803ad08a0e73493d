/*
 * Goes through the map kinds by number, passes over those without a change since their save, and
 * has the model save the others under their auto-save names in the save folder, with backups going
 * to a folder under the maps folder. Each attempt adds one report, and a failed one does not stop
 * the kinds after it.
 */
#include "app/AutoSaveAtQuit.h"

#include <QDir>

#include "map/MapFile.h"

namespace kronvel {

namespace {

constexpr const char* kBackupFolderName = "backups";

// The auto-save name of a kind: the shown kind's auto-save name with the
// kind's own ending.
std::string AutoSaveNameOf(TMapKind kind, const TMapModel& maps, const TMapFileCommands& files) {
  std::string name = files.DefaultName(true);
  // DefaultName must end with the shown kind's ending, because the cut below goes by length alone
  // and does not compare the text.
  const std::string_view shownEnding = MapFileSuffix(maps.Store().MapKind, true);
  name.resize(name.size() - shownEnding.size());
  return name + std::string(MapFileSuffix(kind, true));
}

}  // namespace

std::vector<TAutoSaveReport> AutoSaveAtQuit(TMapModel& maps, const TMapFileCommands& files) {
  std::vector<TAutoSaveReport> reports;
  const QString backups =
      QDir(files.MapsFolder()).absoluteFilePath(QLatin1String(kBackupFolderName));
  for (int number = 0; number < kMapKindCount; ++number) {
    const auto kind = static_cast<TMapKind>(number);
    if (!maps.ChangedSinceSave(kind))
      continue;
    const QString path =
        QDir(files.SaveFolder())
            .absoluteFilePath(QString::fromStdString(AutoSaveNameOf(kind, maps, files)));
    const TAutoSaveResult result =
        maps.AutoSaveKind(kind, path.toStdString(), backups.toStdString());
    if (!result.Saved)
      reports.push_back({TAutoSaveReport::arFailed, result.Saved.Message()});
    else if (!result.BackedUp)
      reports.push_back({TAutoSaveReport::arSavedWithoutBackup, result.BackedUp.Message()});
    else
      reports.push_back({});
  }
  return reports;
}

}  // namespace kronvel
