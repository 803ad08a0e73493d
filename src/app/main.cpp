#include <QApplication>
#include <cstdio>
#include <string>
#include <vector>

#include "app/TLibraryFolders.h"
#include "app/TProgram.h"
#include "settings/CommandLineHelp.h"

int main(int argc, char** argv) {
  // --help and --version answer before any window or display is opened.
  if (const auto answer =
          kronvel::HelpOrVersionAnswer(std::vector<std::string>(argv + 1, argv + argc))) {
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
  kronvel::TProgram program(std::vector<std::string>(argv + 1, argv + argc));
  return program.Run();
}
