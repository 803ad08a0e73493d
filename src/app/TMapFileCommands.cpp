/*
 * Saves, loads, merges, exports and auto-saves map files, and keeps the folders and names its
 * dialogs start with. Dialog saves run from default name to dialog, replace question and write;
 * loads and merges share ReadFile, which hands the file's bytes to the model as one change. Each
 * remembered folder is checked again when used and falls back towards the maps folder. Auto-saves
 * skip the dialogs and gather their outcome in a report, and RestoreAutoSaves reads those files
 * back from the same folder.
 */
#include "app/TMapFileCommands.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>
#include <type_traits>

#include "app/QtLangText.h"
#include "app/TLanguageWindows.h"
#include "app/TUserDialogs.h"
#include "core/FileIo.h"
#include "map/MapBackups.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

constexpr const char* kBackupFolderName = "backups";

// The characters of the short date format that separate its fields.
std::string DateSeparators(const QString& format) {
  // Each separator is taken once, in order of appearance: "dd.MM.yyyy" gives "." and "d. M. yyyy"
  // gives a dot and a space. The apostrophe is skipped because date formats use it to quote
  // literal text.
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
  // A folder that already ends in a slash, such as "/", gets no second one. With an empty name the
  // path ends in a slash and so names the folder itself.
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

TMapKind NextKind(TMapKind kind) {
  // The remainder wraps the last kind round to value 0, which requires the kinds to be numbered
  // from 0 without gaps.
  return static_cast<TMapKind>((kind + 1) % kMapKindCount);
}

bool UsableFolder(const QString& folder) {
  // Asked at each use and not only when the folder is chosen, since it can be removed in the
  // meantime.
  return !folder.isEmpty() && QFileInfo(folder).isDir() && !IsSystemFolder(folder.toStdString());
}

}  // namespace

TMapFileCommands::TMapFileCommands(TMapModel& maps, TUserDialogs& dialogs, QString mapsFolder)
    : Maps(maps),
      Dialogs(dialogs),
      MapsFolderPath(mapsFolder.isEmpty() ? QDir::currentPath() : std::move(mapsFolder)) {}

void TMapFileCommands::SetMapsFolder(QString mapsFolder) {
  MapsFolderPath = mapsFolder.isEmpty() ? QDir::currentPath() : std::move(mapsFolder);
  // Once empty, the three fail UsableFolder, and SaveFolder and its callers come out at the new
  // maps folder.
  ChosenFolder.clear();
  OpenedFolder.clear();
  ExportFolder.clear();
}

std::string TMapFileCommands::DefaultName(bool autoSave) const {
  return DefaultName(Maps.Store().MapKind, autoSave);
}

std::string TMapFileCommands::DefaultName(TMapKind kind, bool autoSave) const {
  // The date is written as the language in use writes it.
  const QLocale locale(TLanguageWindows::QtLocaleName());
  // One format serves both the date and its separators, so the separators passed to MapFileName
  // are those that occur in the date.
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  const std::string date = locale.toString(QDate::currentDate(), format).toStdString();
  return MapFileName(kind, autoSave, Nick, date, DateSeparators(format));
}

QString TMapFileCommands::SaveFolder() const {
  // A chosen folder that has vanished is passed over but not forgotten; if it comes back, later
  // saves use it again.
  if (UsableFolder(ChosenFolder))
    return ChosenFolder;
  EnsurePrivateFolder(MapsFolderPath.toStdString());  // a failure shows when the file is written
  return MapsFolderPath;
}

QString TMapFileCommands::ReadFolder() const {
  // Falls back in up to three steps: the folder last read from, the folder of saves, the maps
  // folder.
  return UsableFolder(OpenedFolder) ? OpenedFolder : SaveFolder();
}

QString TMapFileCommands::FolderOfChosen(const QString& path) {
  const QString folder = QFileInfo(path).absolutePath();
  return IsSystemFolder(folder.toStdString()) ? QString() : folder;
}

void TMapFileCommands::ShowError(const std::string& message) const {
  Dialogs.Message(QGuiApplication::applicationDisplayName(), QString::fromStdString(message),
                  TUserDialogs::diError);
}

// A file of the name chosen is replaced only when the user says so.
bool TMapFileCommands::ReplaceAsked(const QString& path) const {
  // A new name needs no question, and any answer other than yes keeps the existing file.
  if (!QFileInfo::exists(path))
    return true;
  const QString text = QString::fromStdString(
                           LangTextOr("MainForm.ReplaceFile", "Файл «%1» уже есть. Заменить его?"))
                           .arg(QFileInfo(path).fileName());
  return Dialogs.Question(QGuiApplication::applicationDisplayName(), text, false) ==
         TUserDialogs::daYes;
}

bool TMapFileCommands::Save() {
  return Save(Maps.Store().MapKind);
}

bool TMapFileCommands::Save(TMapKind kind) {
  // Set before the dialog opens, so LastName gives this name even when the user cancels.
  LastFileName = QString::fromStdString(DefaultName(kind, false));
  const auto path = Dialogs.SaveMapFile(StartPath(SaveFolder(), LastFileName), kind);
  // No path means the dialog was cancelled. Cancelling and declining to replace both end here
  // without an error box and without changing the remembered folder.
  if (!path || !ReplaceAsked(*path))
    return false;
  if (const QString folder = FolderOfChosen(*path); !folder.isEmpty())
    ChosenFolder = folder;
  const TStatus written = Maps.WriteKind(kind, path->toStdString());
  if (!written) {
    ShowError(written.Message());
    return false;
  }
  // Set only after a successful write; SaveChangedKinds reads it straight after Save returns true.
  WrittenPath = *path;
  return true;
}

QStringList TMapFileCommands::SaveChangedKinds() {
  QStringList written;
  for (const TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    // A cancelled or failed save leaves its kind out of the list and the loop goes on to the next,
    // so the list can be shorter than the number of changed kinds.
    if (Maps.ChangedSinceSave(kind) && Save(kind))
      written << WrittenPath;
  }
  return written;
}

std::optional<QString> TMapFileCommands::ChooseFileToRead(bool merge) {
  const QString start = StartPath(ReadFolder(), LastOpenedName);
  const auto path =
      merge ? Dialogs.OpenMergeFile(start) : Dialogs.OpenMapFile(start, Maps.Store().MapKind);
  if (path) {
    // Reading from a folder does not make it the folder of saves.
    if (const QString folder = FolderOfChosen(*path); !folder.isEmpty())
      OpenedFolder = folder;
    LastOpenedName = QFileInfo(*path).fileName();
  }
  return path;
}

bool TMapFileCommands::MayReplaceChangedMaps(const QString& path) const {
  // Only the shown kind is asked about, because ReadFile loads into that kind and no other.
  if (!Maps.ChangedSinceSave(Maps.Store().MapKind))
    return true;
  const QString question =
      LangQ("MainForm.LoadOverChanged",
            "Карты изменены после последнего сохранения. Заменить их картами из файла «%1»? "
            "Замену можно отменить (Ctrl+Z).")
          .arg(QFileInfo(path).fileName());
  return Dialogs.Question(QGuiApplication::applicationDisplayName(), question, false) ==
         TUserDialogs::daYes;
}

template <class Change>
bool TMapFileCommands::ReadChosenFile() {
  // The change type picks the dialog as well: TKindMerged opens the merge dialog, any other type
  // the load dialog.
  const auto path = ChooseFileToRead(std::is_same_v<Change, TKindMerged>);
  return path && ReadFile<Change>(*path);
}

template <class Change>
bool TMapFileCommands::ReadFile(const QString& path) {
  // Read before the question below, so a file that is unreadable or beyond the size limit brings
  // its error and the user is not asked in vain.
  auto image = ReadWholeFile(path.toStdString(), kMapFileMaxBytes);
  if (!image) {
    ShowError(image.Error().Message);
    return false;
  }
  // A merge goes on without asking; only a load replaces the maps.
  if (std::is_same_v<Change, TKindLoaded> && !MayReplaceChangedMaps(path))
    return false;
  // The bytes are moved into a shared, constant buffer, so `image` must not be used after this.
  const TChangeSet change = Maps.Apply(Change{
      Maps.Store().MapKind, std::make_shared<const std::vector<std::uint8_t>>(std::move(*image)),
      path.toStdString()});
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

bool TMapFileCommands::LoadFile(const QString& path) {
  LastOpenedName = QFileInfo(path).fileName();
  return ReadFile<TKindLoaded>(path);
}

bool TMapFileCommands::MergeFile(const QString& path) {
  LastOpenedName = QFileInfo(path).fileName();
  return ReadFile<TKindMerged>(path);
}

TAutoSaveReport TMapFileCommands::AutoSave() {
  // With true the shown kind is written even when nothing changed in it; the other kinds still
  // need a change.
  return AutoSaveKinds(true);
}

TAutoSaveReport TMapFileCommands::AutoSaveChangedKinds() {
  return AutoSaveKinds(false);
}

TAutoSaveReport TMapFileCommands::AutoSaveKinds(bool withShownKind) {
  const TMapKind shown = Maps.Store().MapKind;
  EnsurePrivateFolder(MapsFolderPath.toStdString());  // a failure shows when the file is written
  const QString backups = QDir(MapsFolderPath).absoluteFilePath(QLatin1String(kBackupFolderName));
  TAutoSaveReport report;
  // The shown kind comes first, which puts its path at the head of Written and gives it precedence
  // where the report has room for one kind only.
  for (const TMapKind kind : {shown, NextKind(shown), NextKind(NextKind(shown))}) {
    if (!(withShownKind && kind == shown) && !Maps.ChangedSinceSave(kind))
      continue;
    const QString name = QString::fromStdString(DefaultName(kind, true));
    // LastName follows the shown kind alone; otherwise the last kind in the loop would decide it.
    if (kind == shown)
      LastFileName = name;
    const QString path = QDir(MapsFolderPath).absoluteFilePath(name);
    const TAutoSaveResult result =
        Maps.AutoSaveKind(kind, path.toStdString(), backups.toStdString());
    // The first fuller file is the one reported, and it counts even if the save itself then fails.
    if (!result.KeptFuller.empty() && report.KeptFuller.isEmpty()) {
      report.KeptFuller = QString::fromStdString(result.KeptFuller);
      report.KnownReplaced = result.KnownReplaced;
      report.KnownWritten = result.KnownWritten;
    }
    if (!result.Saved) {
      // The first failure keeps its reason and outranks a missing backup. If one kind is saved
      // without a backup and the next fails, the report ends as arFailed with the second one's
      // reason.
      if (report.Kind != TAutoSaveReport::arFailed) {
        report.Kind = TAutoSaveReport::arFailed;
        report.Reason = result.Saved.Message();
      }
      // One kind's failure does not keep the others from being saved.
      continue;
    }
    report.Written << path;
    WrittenPath = path;
    // Only a report still at arSaved is lowered here, so a missing backup never hides an earlier
    // failure.
    if (!result.BackedUp && report.Kind == TAutoSaveReport::arSaved) {
      report.Kind = TAutoSaveReport::arSavedWithoutBackup;
      report.Reason = result.BackedUp.Message();
    }
  }
  return report;
}

std::optional<QString> TMapFileCommands::ExportForExchange() {
  const TMapKind kind = Maps.Store().MapKind;
  QString name = QString::fromStdString(DefaultName(kind, false));
  // Swaps the last four characters, so "a.qrx" becomes "a.mrg"; this holds only while default
  // names end in a four-character extension.
  name.replace(name.size() - 4, 4, QStringLiteral(".mrg"));  // ".qrx": a map file
  const QString folder = UsableFolder(ExportFolder) ? ExportFolder : SaveFolder();
  // The dialog's title is the menu item's text without its ellipsis, so one translated string
  // serves both.
  const auto path = Dialogs.SaveFile(
      LangQ("MainForm.ExportItem", "Экспорт для обмена…").remove(QChar(0x2026)),
      StartPath(folder, name), LangQ("MainForm.ExportFilter", "Файл обмена картами (*.mrg)"));
  if (!path)
    return std::nullopt;
  if (const QString chosen = FolderOfChosen(*path); !chosen.isEmpty())
    ExportFolder = chosen;
  // An export is not a save: LastName, LastWrittenPath and the folder of saves keep their values.
  const TStatus written =
      WriteFileAtomically(path->toStdString(), PackCellBlock(Maps.Store(), kind));
  if (!written) {
    ShowError(written.Message());
    return std::nullopt;
  }
  return path;
}

TRestoredMaps TMapFileCommands::RestoreAutoSaves() {
  TRestoredMaps restored;
  const QDir folder(MapsFolderPath);
  // Listed once for all kinds, sorted by modification time with the newest first; the date in a
  // file's name plays no part in the order.
  const QFileInfoList files =
      folder.entryInfoList({QStringLiteral("*.qrx")}, QDir::Files, QDir::Time);
  for (const TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    // Newest first, by when each was written.
    for (const QFileInfo& file : files) {
      if (!IsAutoSaveOf(file.fileName().toStdString(), kind))
        continue;
      const std::string path = file.absoluteFilePath().toStdString();
      auto image = ReadWholeFile(path, kMapFileMaxBytes);
      if (!image) {
        // An unreadable file is noted and the loop goes on to the next older one, just as for a
        // file the model refuses below.
        restored.Refused << QString::fromStdString(image.Message());
        continue;
      }
      const TChangeSet change = Maps.Apply(TKindLoaded{
          kind, std::make_shared<const std::vector<std::uint8_t>>(std::move(*image)), path});
      if (change.Refused) {
        restored.Refused << QString::fromStdString(change.Refused->Message);
        continue;
      }
      // Reached only after the model took the file, so a kind whose files were all refused is not
      // marked saved here.
      Maps.MarkSaved(kind);
      restored.Files << file.fileName();
      // Ends the search for this kind. If the newest file is refused and the second accepted,
      // Refused holds one message, Files one name, and a third is not read.
      break;
    }
  }
  return restored;
}

}  // namespace kronvel
