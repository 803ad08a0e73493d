// Sequences of the frame events an external browser's debugging port sends,
// of any length: the input is a program of three-byte steps, and a step can
// stand for a run of events (a chain of frames each below the one before, a
// flood of new frames or script contexts) of up to 131 072 events, so a small
// input reaches the sizes a hostile port sends. The sink keeps to its frame
// limit (a run stops where the sink drops the link), and a detached frame
// takes every frame below it along.
#include <QCoreApplication>
#include <QSet>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "browser/TIEEvents.h"

namespace {

using kronvel::TIEEvents;

QString Id(int number) {
  return QStringLiteral("F%1").arg(number);
}

void Attach(TIEEvents& events, int frame, int parent) {
  events.Receive(QStringLiteral(R"({"method":"Page.frameAttached","params":{"frameId":"%1",)"
                                R"("parentFrameId":"%2"}})")
                     .arg(Id(frame), Id(parent)));
}

void Event(TIEEvents& events, const char* method, int frame) {
  events.Receive(QStringLiteral(R"({"method":"%1","params":{"frameId":"%2"}})")
                     .arg(QLatin1String(method), Id(frame)));
}

// Whether a frame still known lies below frameId (or is it).
bool AnyBelow(const TIEEvents& events, const QString& frameId) {
  for (auto it = events.Frames().cbegin(); it != events.Frames().cend(); ++it) {
    QString id = it.key();
    QSet<QString> seen;
    while (!id.isEmpty() && !seen.contains(id)) {
      if (id == frameId)
        return true;
      seen.insert(id);
      id = events.Frames().value(id).ParentId;
    }
  }
  return false;
}

bool Dropped = false;

void Step(TIEEvents& events, std::uint8_t op, std::uint8_t a, std::uint8_t b) {
  const int run = 1 << (b % 18);
  switch (op % 8) {
    case 0:
      return Attach(events, a, b);
    case 1:
      return events.Receive(
          QStringLiteral(R"({"method":"Page.frameNavigated","params":{"frame":{"id":"%1",)"
                         R"("parentId":"%2","name":"n%3","url":"http://g/no_combat.php"}}})")
              .arg(Id(a), b % 4 == 0 ? QString() : Id(b))
              .arg(a % 3));
    case 2:
      return Event(events, "Page.frameStartedLoading", a);
    case 3:
      return Event(events, "Page.frameStoppedLoading", a);
    case 4:
      Event(events, "Page.frameDetached", a);
      if (events.Frames().size() <= 2000 && AnyBelow(events, Id(a)))
        std::abort();
      return;
    case 5:
      // A chain below frame a.
      for (int i = 0; i < run && !Dropped; ++i)
        Attach(events, 1000 + i + 1, i == 0 ? a : 1000 + i);
      return;
    case 6:
      for (int i = 0; i < run && !Dropped; ++i)
        Event(events, "Page.frameStartedLoading", 1000 + a * 200000 + i);
      return;
    default:
      for (int i = 0; i < run && !Dropped; ++i)
        events.Receive(
            QStringLiteral(R"({"method":"Runtime.executionContextCreated","params":{"context":)"
                           R"({"id":%1,"auxData":{"isDefault":true,"frameId":"%2"}}}})")
                .arg(i)
                .arg(Id(1000 + a * 200000 + i)));
      return;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TIEEvents events;
  Dropped = false;
  QObject::connect(&events, &TIEEvents::Dropped, [](const QString&) { Dropped = true; });
  for (std::size_t at = 0; at + 3 <= size && at < 3 * 64; at += 3) {
    Step(events, data[at], data[at + 1], data[at + 2]);
    Dropped = false;
    if (events.Frames().size() > TIEEvents::kMaxFrames)
      std::abort();
  }
  for (const kronvel::TProtocolFrame& frame : events.Frames()) {
    if (!frame.ParentId.isEmpty() && events.ChildFrameNamed(frame.ParentId, frame.Name).isEmpty())
      std::abort();
  }
  events.DisconnectSink();
  if (!events.Frames().isEmpty())
    std::abort();
  return 0;
}
