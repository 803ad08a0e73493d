#include "app/TMapFileCommands.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include "app/TLanguageWindows.h"
#include "app/TUserDialogs.h"
#include "core/FileIo.h"
#include "map/MapBackups.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"

namespace kronvel {
namespace {

constexpr const char* kBackupFolderName = "backups";

// The characters of the short date format that separate its fields.
std::string DateSeparators(const QString& format) {
  std::string separators;
  for (const QChar c : format) {
    if (c.isLetterOrNumber() || c == QLatin1Char('\''))
      continue;
    const std::string text = QString(c).toStdString();
    if (separators.find(text) == std::string::npos)
      separators += text;
  }
  return separators;
}

// A dialog's start: the folder, and the name in it (which may be empty).
QString StartPath(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

bool UsableFolder(const QString& folder) {
  return !folder.isEmpty() && QFileInfo(folder).isDir() && !IsSystemFolder(folder.toStdString());
}

}  // namespace

TMapFileCommands::TMapFileCommands(TMapModel& maps, TUserDialogs& dialogs, QString mapsFolder)
    : Maps(maps),
      Dialogs(dialogs),
      MapsFolderPath(mapsFolder.isEmpty() ? QDir::currentPath() : std::move(mapsFolder)) {}

void TMapFileCommands::SetMapsFolder(QString mapsFolder) {
  MapsFolderPath = mapsFolder.isEmpty() ? QDir::currentPath() : std::move(mapsFolder);
  ChosenFolder.clear();
}

std::string TMapFileCommands::DefaultName(bool autoSave) const {
  // The date is written as the language in use writes it.
  const QLocale locale(TLanguageWindows::QtLocaleName());
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  const std::string date = locale.toString(QDate::currentDate(), format).toStdString();
  return MapFileName(Maps.Store().MapKind, autoSave, Nick, date, DateSeparators(format));
}

QString TMapFileCommands::SaveFolder() const {
  if (UsableFolder(ChosenFolder))
    return ChosenFolder;
  EnsurePrivateFolder(MapsFolderPath.toStdString());  // a failure shows when the file is written
  return MapsFolderPath;
}

void TMapFileCommands::Chosen(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  if (!IsSystemFolder(folder.toStdString()))
    ChosenFolder = folder;
}

void TMapFileCommands::ShowError(const std::string& message) const {
  Dialogs.Message(QGuiApplication::applicationDisplayName(), QString::fromStdString(message),
                  TUserDialogs::diError);
}

bool TMapFileCommands::Save() {
  LastFileName = QString::fromStdString(DefaultName(false));
  const auto path =
      Dialogs.SaveMapFile(StartPath(SaveFolder(), LastFileName), Maps.Store().MapKind);
  if (!path)
    return false;
  Chosen(*path);
  const TStatus written = Maps.WriteKind(Maps.Store().MapKind, path->toStdString());
  if (!written) {
    ShowError(written.Message());
    return false;
  }
  WrittenPath = *path;
  return true;
}

std::optional<QString> TMapFileCommands::ChooseFileToRead() {
  const auto path =
      Dialogs.OpenMapFile(StartPath(SaveFolder(), LastOpenedName), Maps.Store().MapKind);
  if (path) {
    Chosen(*path);
    LastOpenedName = QFileInfo(*path).fileName();
  }
  return path;
}

template <class Change>
bool TMapFileCommands::ReadChosenFile() {
  const auto path = ChooseFileToRead();
  if (!path)
    return false;
  auto image = ReadWholeFile(path->toStdString(), kMapFileMaxBytes);
  if (!image) {
    ShowError(image.Error().Message);
    return false;
  }
  const TChangeSet change = Maps.Apply(Change{
      Maps.Store().MapKind, std::make_shared<const std::vector<std::uint8_t>>(std::move(*image)),
      path->toStdString()});
  if (change.Refused) {
    ShowError(change.Refused->Message);
    return false;
  }
  return true;
}

bool TMapFileCommands::Load() {
  return ReadChosenFile<TKindLoaded>();
}

bool TMapFileCommands::FileSync() {
  return ReadChosenFile<TKindMerged>();
}

TAutoSaveReport TMapFileCommands::AutoSave() {
  LastFileName = QString::fromStdString(DefaultName(true));
  const QString path = QDir(SaveFolder()).absoluteFilePath(LastFileName);
  const QString backups = QDir(MapsFolderPath).absoluteFilePath(QLatin1String(kBackupFolderName));
  const TAutoSaveResult result =
      Maps.AutoSaveKind(Maps.Store().MapKind, path.toStdString(), backups.toStdString());
  if (!result.Saved)
    return {TAutoSaveReport::arFailed, result.Saved.Message()};
  WrittenPath = path;
  if (!result.BackedUp)
    return {TAutoSaveReport::arSavedWithoutBackup, result.BackedUp.Message()};
  return {};
}

}  // namespace kronvel
