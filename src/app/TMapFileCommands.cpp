#include "app/TMapFileCommands.h"

#include <QDate>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>

#include "app/TUserDialogs.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"

namespace kronvel {
namespace {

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

}  // namespace

std::string TMapFileCommands::DefaultName(bool autoSave) const {
  const QLocale locale;
  const QString format = locale.dateFormat(QLocale::ShortFormat);
  const std::string date = locale.toString(QDate::currentDate(), format).toStdString();
  return MapFileName(Store.MapKind, autoSave, Nick, date, DateSeparators(format));
}

void TMapFileCommands::ShowError(const std::string& message) const {
  Dialogs.Message(QGuiApplication::applicationDisplayName(), QString::fromStdString(message),
                  TUserDialogs::diError);
}

bool TMapFileCommands::Save() {
  LastFileName = QString::fromStdString(DefaultName(false));
  const auto path = Dialogs.SaveMapFile(LastFileName);
  if (!path)
    return false;
  const TStatus written = WriteMapFile(Store, Store.MapKind, path->toStdString());
  if (!written) {
    ShowError(written.Message());
    return false;
  }
  return true;
}

bool TMapFileCommands::Load() {
  const auto path = Dialogs.OpenMapFile();
  if (!path)
    return false;
  const TStatus loaded = LoadMapFile(Store, Store.MapKind, path->toStdString());
  if (!loaded) {
    ShowError(loaded.Message());
    return false;
  }
  return true;
}

bool TMapFileCommands::FileSync() {
  const auto path = Dialogs.OpenMapFile();
  if (!path)
    return false;
  const TStatus merged = MergeMapFile(Store, Store.MapKind, path->toStdString());
  if (!merged) {
    ShowError(merged.Message());
    return false;
  }
  return true;
}

bool TMapFileCommands::AutoSave() {
  LastFileName = QString::fromStdString(DefaultName(true));
  const QString path = QDir::current().absoluteFilePath(LastFileName);
  const TStatus written = WriteMapFile(Store, Store.MapKind, path.toStdString());
  if (!written) {
    ShowError(written.Message());
    return false;
  }
  return true;
}

}  // namespace kronvel
