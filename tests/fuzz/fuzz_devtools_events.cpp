// The messages of an external browser's DevTools WebSocket, one a line:
// replies and events (frames attached, navigated, loading, detached, script
// contexts, the window going away), and frame trees as Page.getFrameTree
// answers them, taken by the event sink and looked up as the game link does.
#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "browser/TIEEvents.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static QCoreApplication application(*argc, *argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TIEEvents events;
  int documents = 0;
  QObject::connect(&events, &TIEEvents::DocumentComplete,
                   [&documents](const QString&, const QString&) { ++documents; });
  for (const QString& line : text.split(u'\n')) {
    events.Receive(line);
    const QJsonObject message = QJsonDocument::fromJson(line.toUtf8()).object();
    if (message.contains(u"frameTree"))
      events.TakeFrameTree(message);
  }
  const QString loc = events.ChildFrameNamed(events.TopFrameId(), QStringLiteral("loc"));
  const QString noCombat = events.ChildFrameNamed(loc, QStringLiteral("no_combat"));
  events.DefaultContextOf(noCombat);
  for (const TProtocolFrame& frame : events.Frames()) {
    // Every child frame is found by its parent and name (the first of them).
    if (!frame.ParentId.isEmpty() && events.ChildFrameNamed(frame.ParentId, frame.Name).isEmpty())
      std::abort();
  }
  events.DisconnectSink();
  if (!events.Frames().isEmpty() || !events.TopFrameId().isEmpty())
    std::abort();
  return 0;
}
