#include <benchmark/benchmark.h>

#include <QApplication>
#include <QEventLoop>
#include <QWebEngineView>

#include "browser/TGameBrowserLink.h"

namespace {

// A page of the player's surroundings as large as the game's: the position
// table, the 3 x 3 neighbourhood with door pictures and move links, the
// divisions and images the readers look at.
QString SurroundingsPage() {
  QString cells;
  for (int row = 0; row < 3; ++row) {
    cells += QStringLiteral("<tr>");
    for (int column = 0; column < 3; ++column)
      cells += QStringLiteral(
                   "<td><a onclick=\"javascript:goTo(%1)\" href=\"#\"><img src=\"/img/go%1.gif\" "
                   "width=\"60\" height=\"60\" alt=\"дверь\"></a><br>клетка %1</td>")
                   .arg(row * 3 + column);
    cells += QStringLiteral("</tr>");
  }
  return QStringLiteral(
             "<html><body><table><tr><td>Уровень</td><td>Ур3 (12, 7)</td></tr></table>"
             "<table><tr><th>a</th><th>b</th></tr>%1</table>"
             "<div id=\"hru\">Выносливость 80</div>"
             "<div id=\"picks\">Здесь лежит:<br><a onclick=\"javascript:pickUp(3)\">кольцо</a>"
             "</div><div id=\"plrs\">Здесь стоят:<br><a "
             "onclick=\"javascript:attackPlayer(-7)\">Гоблин</a></div>"
             "<img id=\"title_img\" src=\"/img/trap1.gif\"></body></html>")
      .arg(cells);
}

QApplication& Application() {
  static QApplication* application = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    static int argc = 1;
    static char name[] = "bench_PageSnapshotBench";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);  // lives until the process ends
  }();
  return *application;
}

// One snapshot of a loaded page: the script's run in the page's isolated
// world and the JSON text's way back.
void BM_PageSnapshot(benchmark::State& state) {
  Application();
  QWebEngineView view;
  kronvel::TGameBrowserLink link(&view);
  QEventLoop loading;
  QObject::connect(&view, &QWebEngineView::loadFinished, &loading, &QEventLoop::quit);
  view.setHtml(SurroundingsPage(), QUrl(QStringLiteral("http://127.0.0.1:1/no_combat.php")));
  loading.exec();
  std::size_t bytes = 0;
  for (auto _ : state) {
    QEventLoop waiting;
    link.TakeSnapshot([&](const QString& json) {
      bytes = static_cast<std::size_t>(json.size());
      waiting.quit();
    });
    waiting.exec();
  }
  state.counters["json_chars"] = static_cast<double>(bytes);
}
BENCHMARK(BM_PageSnapshot)->Unit(benchmark::kMillisecond);

}  // namespace
