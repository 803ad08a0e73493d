// The external browser's frame table under a chain of frames, each below the
// one before, attached and then removed with the top one: the time grows
// with the frames, not with their square.
#include <benchmark/benchmark.h>

#include <QString>
#include <QStringList>

#include "browser/TIEEvents.h"

namespace {

QStringList ChainMessages(qsizetype frames) {
  QStringList messages;
  for (qsizetype i = 1; i < frames; ++i)
    messages << QStringLiteral(R"({"method":"Page.frameAttached","params":)"
                               R"({"frameId":"F%1","parentFrameId":"F%2"}})")
                    .arg(i)
                    .arg(i - 1);
  return messages;
}

void BM_RemoveChainOfFrames(benchmark::State& state) {
  const QStringList chain = ChainMessages(state.range(0));
  const QString detach =
      QStringLiteral(R"({"method":"Page.frameDetached","params":{"frameId":"F0"}})");
  for (auto _ : state) {
    state.PauseTiming();
    kronvel::TIEEvents events;
    for (const QString& message : chain)
      events.Receive(message);
    state.ResumeTiming();
    events.Receive(detach);
    benchmark::DoNotOptimize(events.Frames().size());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RemoveChainOfFrames)
    ->RangeMultiplier(4)
    ->Range(625, kronvel::TIEEvents::kMaxFrames)
    ->Complexity(benchmark::oN);

}  // namespace
