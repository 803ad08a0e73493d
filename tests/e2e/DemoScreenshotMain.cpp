// Takes the picture of the main window for the README and the manual: the
// program on the demo game, half of the first labyrinth's level 0 walked
// with the arrow keys.
//   xvfb-run -a -s "-screen 0 1600x1000x24" tests/e2e/kronvel-demo-screenshot OUT.png [LANGUAGE]
// LANGUAGE is the name of a language file (English, Russian); without it the
// program's first language.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <iostream>
#include <string>

#include "DemoWalk.h"
#include "TDemoSession.h"

namespace kronvel::test {
namespace {

int TakeScreenshot(const QString& path, const std::string& language) {
  TDemoSession session(language.empty() ? std::string() : "[Setups]\r\nLang=" + language + "\r\n");
  session.Form->resize(1480, 900);
  if (!session.LogIn("Странник", "secret")) {
    std::cerr << "no labyrinth page after the login\n";
    return 1;
  }
  const int side = TMapStore::MapSize(mkLabyrinth);
  if (!session.WalkArrows(PlanExploration(*session.World, side * side / 2))) {
    std::cerr << "no page after a step\n";
    return 1;
  }
  WaitFor([&] { return !session.Link->Busy(); });
  // The screen's pixels: the browser's picture is composed there, not in the widgets.
  const QPixmap shot = session.Form->screen()->grabWindow(session.Form->winId());
  if (!shot.save(path)) {
    std::cerr << "cannot write " << path.toStdString() << "\n";
    return 1;
  }
  return 0;
}

}  // namespace
}  // namespace kronvel::test

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  if (argc != 2 && argc != 3) {
    std::cerr << "usage: kronvel-demo-screenshot OUT.png [LANGUAGE]\n";
    return 2;
  }
  return kronvel::test::TakeScreenshot(QString::fromLocal8Bit(argv[1]), argc == 3 ? argv[2] : "");
}
