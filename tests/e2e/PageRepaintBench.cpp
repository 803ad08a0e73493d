// The time from the load of a "game_ref" frame to the map grid repainted
// with what the page said, over the demo game: one step per iteration,
// between two cells joined by a passage.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

#include "PlayerActions.h"
#include "TDemoSession.h"
#include "view/TMapGrid.h"

namespace kronvel::test {
namespace {

// Watches one page: its game_ref load starts the clock, the first repaint
// of the grid after the page was read stops it (at the next turn of the
// event loop, when the painted frame has been handed on).
class TRepaintClock : public QObject {
 public:
  explicit TRepaintClock(TDemoSession& session) : Session(session) {
    connect(Session.Link.get(), &TGameLink::FrameCompleted, this, [this](const QString& name) {
      if (name == QLatin1String("game_ref") && Armed && !Clock.isValid())
        Clock.start();
    });
    connect(Session.Events.get(), &TPageEvents::PageApplied, this, [this] {
      if (Clock.isValid()) {
        PageRead = true;
        ReadNanoseconds = Clock.nsecsElapsed();
      }
    });
    test::Grid(*Session.Form).viewport()->installEventFilter(this);
  }

  void Arm() {
    Armed = true;
    PageRead = false;
    Clock.invalidate();
    Nanoseconds = -1;
  }
  bool Done() const { return Nanoseconds >= 0; }
  double Seconds() const { return static_cast<double>(Nanoseconds) / 1e9; }
  // From the load to the page read into the map.
  double ReadSeconds() const { return static_cast<double>(ReadNanoseconds) / 1e9; }
  // Called when the clock has stopped.
  std::function<void()> Stopped;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && PageRead && Armed) {
      Armed = false;
      PaintNanoseconds = Clock.nsecsElapsed();
      QTimer::singleShot(0, this, [this] {
        Nanoseconds = Clock.nsecsElapsed();
        if (Stopped)
          Stopped();
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  TDemoSession& Session;
  QElapsedTimer Clock;
  bool Armed = false;
  bool PageRead = false;
  qint64 Nanoseconds = -1;
  qint64 ReadNanoseconds = -1;

 public:
  qint64 PaintNanoseconds = -1;
};

// Waits for the clock to stop after a page that made the position known,
// at most limitMs. The event loop sleeps until an event comes: a loop that
// polled would spend the time the browser engine being measured needs.
bool WaitForRepaint(TRepaintClock& clock, const TMapStore& store, int limitMs) {
  const auto repainted = [&] { return clock.Done() && store.PositionKnown == 1; };
  QEventLoop loop;
  QTimer limit;
  limit.setSingleShot(true);
  QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
  clock.Stopped = [&loop] { loop.quit(); };
  limit.start(limitMs);
  while (!repainted() && limit.isActive())
    loop.exec();
  clock.Stopped = nullptr;
  return repainted();
}

// CPU time of the calling thread (the user-interface thread), in ms.
double ThreadCpuMs() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

// The first side of the player's cell that is a passage, as a key and its
// way back.
std::pair<Qt::Key, Qt::Key> PassageKeys(const TMapCell& cell) {
  if (cell.Top == wkPassage)
    return {Qt::Key_Up, Qt::Key_Down};
  if (cell.Bottom == wkPassage)
    return {Qt::Key_Down, Qt::Key_Up};
  if (cell.Left == wkPassage)
    return {Qt::Key_Left, Qt::Key_Right};
  if (cell.Right == wkPassage)
    return {Qt::Key_Right, Qt::Key_Left};
  throw std::runtime_error("the entrance has no passage");
}

void GameRefLoadToRepaintedGrid(benchmark::State& state) {
  TDemoSession session;
  if (!session.LogIn("bench", "secret")) {
    state.SkipWithError("no labyrinth page after the login");
    return;
  }
  TMapStore& store = session.Form->Store();
  const auto [there, back] =
      PassageKeys(store.CellAt(store.PlayerLevel, store.PlayerX, store.PlayerY));
  TRepaintClock clock(session);
  std::vector<double> times;
  std::vector<double> readTimes;
  std::vector<double> paintTimes;
  double cpuMs = 0;
  bool forth = true;
  for (auto _ : state) {
    const double cpuBefore = ThreadCpuMs();
    clock.Arm();
    session.KeyUp(forth ? there : back);
    forth = !forth;
    if (!WaitForRepaint(clock, store, 60000)) {
      state.SkipWithError("no repaint after the page");
      return;
    }
    cpuMs += ThreadCpuMs() - cpuBefore;
    state.SetIterationTime(clock.Seconds());
    times.push_back(clock.Seconds() * 1000.0);
    readTimes.push_back(clock.ReadSeconds() * 1000.0);
    paintTimes.push_back(static_cast<double>(clock.PaintNanoseconds) / 1e6);
  }
  std::vector<double> repaintTimes;
  for (int i = 0; i < 20; ++i) {
    QElapsedTimer repaint;
    repaint.start();
    test::Grid(*session.Form).viewport()->repaint();
    repaintTimes.push_back(static_cast<double>(repaint.nsecsElapsed()) / 1e6);
  }
  const auto median = [](std::vector<double>& values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
  };
  state.counters["median_ms"] = median(times);
  state.counters["p90_ms"] = times.empty() ? 0.0 : times[times.size() * 9 / 10];
  state.counters["median_read_ms"] = median(readTimes);
  state.counters["grid_repaint_ms"] = median(repaintTimes);
  state.counters["median_paint_start_ms"] = median(paintTimes);
  // What the user-interface thread spent per step, the wait for the page
  // included: the program's work, not the measuring's.
  state.counters["ui_thread_cpu_ms_per_step"] =
      times.empty() ? 0.0 : cpuMs / static_cast<double>(times.size());
}

BENCHMARK(GameRefLoadToRepaintedGrid)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(40);

}  // namespace
}  // namespace kronvel::test

int main(int argc, char** argv) {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
