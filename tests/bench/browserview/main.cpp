// The least a program showing the game needs: one browser view in a window
// on the page given, nothing else. The program's private memory is weighed
// against this one's (tests/bench/measure-private-memory).
//
//   bench_bare_browser_view URL

#include <QApplication>
#include <QUrl>
#include <QWebEngineView>
#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const QStringList words = QApplication::arguments();
  if (words.size() != 2) {
    std::fputs("usage: bench_bare_browser_view URL\n", stderr);
    return 2;
  }
  QWebEngineView view;
  view.resize(1024, 768);
  view.load(QUrl(words.at(1)));
  view.show();
  return QApplication::exec();
}
