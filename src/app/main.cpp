#include <QApplication>
#include <QIcon>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/TLibraryFolders.h"
#include "app/TProgram.h"
#include "settings/CommandLineHelp.h"
#include "settings/SettingsLocation.h"

namespace {

// The language folder the program reads, found as the started program finds
// it: beside this executable, else in its read-only data folder.
std::string LanguageFolderOfThisProgram() {
  std::error_code error;
  const std::filesystem::path executable = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::string folder = error ? std::string() : executable.parent_path().string();
  const std::string dataFolder =
      kronvel::ReadOnlyDataFolderFor(folder, KRONVEL_DATA_DIR, KRONVEL_SHARE_DIR);
  return kronvel::ResolveDataLocations(
             kronvel::LocationInputsOfProcess(folder, dataFolder, std::nullopt))
      .LangFolder;
}

}  // namespace

int main(int argc, char** argv) {
  // --help and --version answer before any window or display is opened.
  if (const auto answer = kronvel::HelpOrVersionAnswer(
          std::vector<std::string>(argv + 1, argv + argc), LanguageFolderOfThisProgram())) {
    std::fputs(answer->Text.c_str(), stdout);
    return answer->ExitCode;
  }
  // Before anything of the toolkit runs: --settings keeps its files too.
  kronvel::KeepLibraryFilesBesideSettings(argc, argv);
  // The browser engine shares the graphics contexts of the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("kronvel"));
  QApplication::setApplicationDisplayName(QStringLiteral("Кронвел Лабиринта"));
  // The desktop knows the windows by the desktop entry (Wayland's app id, and
  // WM_CLASS "kronvel" of StartupWMClass under X11) and shows the theme's icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.kronvel.kronvel"));
  QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("org.kronvel.kronvel"),
                                               QIcon(QStringLiteral(":/kronvel/kronvel.svg"))));
  kronvel::TProgram program(std::vector<std::string>(argv + 1, argv + argc));
  return program.Run();
}
