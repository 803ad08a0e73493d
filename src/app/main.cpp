#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <optional>

#include "app/AboutUnit.h"
#include "app/MainUnit.h"
#include "app/TIniSetupsAccess.h"
#include "app/settings/ColorProfileStore.h"
#include "app/settings/SettingsLocation.h"

namespace {

// Read-only data of the program: the source tree's in a build, else the
// installed one.
std::string InstalledDataFolder() {
  if (QDir(QStringLiteral(KRONVEL_DATA_DIR)).exists())
    return KRONVEL_DATA_DIR;
  return KRONVEL_SHARE_DIR;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kronvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Кронвел Лабиринта"));

  std::vector<std::string> arguments(argv + 1, argv + argc);
  const auto settingsOption = kronvel::SettingsOptionOf(arguments);
  if (!settingsOption) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(),
                          QString::fromStdString(settingsOption.Message()));
    return 2;
  }
  const kronvel::TDataLocations locations = kronvel::ResolveDataLocations(
      kronvel::LocationInputsOfProcess(QApplication::applicationDirPath().toStdString(),
                                       InstalledDataFolder(), *settingsOption));
  kronvel::TIniFile settings(locations.SettingsFile);
  kronvel::TIniSetupsAccess setups(settings);

  kronvel::TMainFormLinks links;
  links.Settings = &setups;
  links.MobFile = locations.MobFile;
  links.LangFolder = locations.LangFolder;
  links.ApplyColorProfile = [&settings](kronvel::TColorProfile& profile) {
    profile = kronvel::CurrentColorProfile(settings);
  };
  kronvel::TMainForm mainForm{std::move(links)};
  mainForm.FormCreate();
  kronvel::TAboutForm about(&mainForm);
  mainForm.SetAboutForm(&about);
  mainForm.show();
  return QApplication::exec();
}
