/*
 * Checks that the browser link bounds what a debugging port can make it hold. The first three
 * tests feed protocol messages as text straight into a TIEEvents and watch its Dropped signal, two
 * of them its frames as well. The last runs a TExternalBrowserLink against a THostileDebugPort in
 * this same process, where WaitFor turns the event loop both sides depend on. It then compares the
 * reason given, the peak memory and the bytes streamed with their limits.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QString>
#include <chrono>
#include <optional>

#include "THostileDebugPort.h"
#include "WaitFor.h"
#include "browser/TExternalBrowserLink.h"

namespace kronvel {
namespace {

using test::THostileDebugPort;
using test::WaitFor;
using TBehaviour = THostileDebugPort::TBehaviour;

// 300 MiB, below the 400 MiB a port may stream, so a link that kept a whole stream would go past
// it. The port lives in this process too, so its queues count against the same limit.
constexpr qint64 kMemoryLimitBytes = qint64{300} << 20;

// The peak resident size of this process since ResetPeakMemory.
qint64 PeakMemoryBytes() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return -1;
  // The kernel gives the value in kB: "VmHWM:  2048 kB" loses its first six characters and the
  // blanks, splits into "2048" and "kB", and comes back as 2097152.
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
  }
  return -1;
}

// Writing 5 to clear_refs lowers the recorded peak to what is resident now, not to zero. The byte
// leaves QFile's buffer at the latest when the file is destroyed, before the caller goes on.
bool ResetPeakMemory() {
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

// Both ids go in with one call of arg, so a percent sign inside the first is not taken for a place
// to fill.
QString Attached(const char* id, const QString& parent) {
  return QStringLiteral(R"({"method":"Page.frameAttached","params":{"frameId":"%1",)"
                        R"("parentFrameId":"%2"}})")
      .arg(QLatin1String(id), parent);
}

// A top frame and frames each below the one before, frames in all; then the
// top frame goes.
TEST(FrameLimitTest, AChainOfFramesPastTheLimitDropsTheLinkAndOneWithinItGoesWithItsTop) {
  const struct {
    qsizetype Frames;
    bool Dropped;
  } cases[] = {{TIEEvents::kMaxFrames - 1, false},
               {TIEEvents::kMaxFrames, false},
               {TIEEvents::kMaxFrames + 1, true}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Frames);
    TIEEvents events;
    QStringList reasons;
    QObject::connect(&events, &TIEEvents::Dropped,
                     [&](const QString& reason) { reasons.append(reason); });
    // F0 has no parent and so becomes the top frame. It counts as one of the frames, which is why
    // the loop below starts at 1 and attaches one fewer than the case asks for.
    events.Receive(QStringLiteral(
        R"({"method":"Page.frameNavigated","params":{"frame":{"id":"F0","url":"http://g/main.php"}}})"));
    for (qsizetype i = 1; i < entry.Frames; ++i)
      events.Receive(QStringLiteral(R"({"method":"Page.frameAttached","params":)"
                                    R"({"frameId":"F%1","parentFrameId":"F%2"}})")
                         .arg(i)
                         .arg(i - 1));
    // The reasons are gathered in a list, not a flag, so that a second Dropped for the same flood
    // would show.
    EXPECT_EQ(reasons.size(), entry.Dropped ? 1 : 0);
    if (!entry.Dropped) {
      EXPECT_EQ(events.Frames().size(), entry.Frames);
      EXPECT_EQ(events.TopFrameId(), "F0");
    }
    // Sent after a drop as well: the detach must then find nothing to trip over and give no second
    // reason. Within the limit it has to take the whole chain, thousands of levels deep.
    events.Receive(QStringLiteral(R"({"method":"Page.frameDetached","params":{"frameId":"F0"}})"));
    EXPECT_TRUE(events.Frames().isEmpty());
    EXPECT_EQ(reasons.size(), entry.Dropped ? 1 : 0);
    if (entry.Dropped) {
      EXPECT_TRUE(reasons.value(0).contains("more than 10000 frames"))
          << reasons.value(0).toStdString();
    }
  }
}

// Frames that name each other as parents, or themselves, go each once.
TEST(FrameLimitTest, FramesInACircleGoTogether) {
  TIEEvents events;
  // A attaches twice, and its later parent counts. In the end A, C and D are below C, B is below
  // A, and E is below X, which never attached.
  for (const QString& message : {Attached("A", "B"), Attached("B", "A"), Attached("C", "C"),
                                 Attached("D", "C"), Attached("E", "X"), Attached("A", "C")})
    events.Receive(message);
  EXPECT_EQ(events.Frames().keys(), (QStringList{"A", "B", "C", "D", "E"}));
  // C takes A and D, and B goes through A. C being its own parent must not make the removal run
  // for ever. E has no path to C and stays.
  events.Receive(QStringLiteral(R"({"method":"Page.frameDetached","params":{"frameId":"C"}})"));
  EXPECT_EQ(events.Frames().keys(), QStringList{"E"});
  // X was never among the frames, yet its detach still takes the child that named it.
  events.Receive(QStringLiteral(R"({"method":"Page.frameDetached","params":{"frameId":"X"}})"));
  EXPECT_TRUE(events.Frames().isEmpty());
}

TEST(FrameLimitTest, AFloodOfNewFramesOrScriptContextsDropsTheLinkPastTheLimit) {
  const QString loading =
      QStringLiteral(R"({"method":"Page.frameStartedLoading","params":{"frameId":"N%1"}})");
  // The number fills both places, so each context has an id of its own and also names a frame not
  // seen before.
  const QString context =
      QStringLiteral(R"({"method":"Runtime.executionContextCreated","params":{"context":{"id":%1,)"
                     R"("auxData":{"isDefault":true,"frameId":"N%1"}}}})");
  const struct {
    const QString* Message;
    qsizetype Count;
    bool Dropped;
  } cases[] = {{&loading, TIEEvents::kMaxFrames, false},
               {&loading, TIEEvents::kMaxFrames + 1, true},
               {&context, TIEEvents::kMaxFrames, false},
               {&context, TIEEvents::kMaxFrames + 1, true}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Message->left(40).toStdString() + " " + std::to_string(entry.Count));
    TIEEvents events;
    int drops = 0;
    QObject::connect(&events, &TIEEvents::Dropped, [&](const QString&) { ++drops; });
    for (qsizetype i = 1; i <= entry.Count; ++i)
      events.Receive(entry.Message->arg(i));
    // One frame or context more than there are is still taken within the limit.
    EXPECT_EQ(drops, entry.Dropped ? 1 : 0);
  }
}

// Whatever answers on the debugging port, the link stays alive and small,
// and says why it left.
TEST(HostileDebugPortTest, TheLinkLeavesAHostilePortWithTheReason) {
  // Where AttachOk is true the port answers the commands first, so the reason comes later through
  // Dropped. In the other rows the attach itself fails and its status carries the reason. Both
  // counts are well past 10000. SlowList sends a byte every 300 ms, so about six arrive in the two
  // seconds allowed.
  const struct {
    TBehaviour Behaviour;
    int Count;
    bool AttachOk;
    const char* Reason;
  } cases[] = {
      {TBehaviour::FramesChain, 100000, true, "more than 10000 frames"},
      {TBehaviour::FrameFlood, 20000, true, "more than 10000 frames"},
      {TBehaviour::EndlessList, 0, false, "target list is larger than 4194304 bytes"},
      {TBehaviour::EndlessMessage, 0, false, "message larger than 8388608 bytes"},
      {TBehaviour::HugeFrame, 0, false, "message larger than 8388608 bytes"},
      {TBehaviour::SlowList, 0, false, "did not complete the attach within 2 s"},
      {TBehaviour::SilentSocket, 0, false, "did not complete the attach within 2 s"},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(static_cast<int>(entry.Behaviour));
    THostileDebugPort port(entry.Behaviour, entry.Count);
    ASSERT_TRUE(port.Listen());
    ASSERT_TRUE(ResetPeakMemory());
    TExternalBrowserLink link;
    // Far shorter than the 20 s of WaitFor, so the link's own limit ends a stalled attach, and the
    // expected text "within 2 s" depends on this value.
    link.SetAttachTimeLimit(std::chrono::seconds(2));
    std::optional<TStatus> attach;
    QString dropped;
    // Connected before the attach begins, since the flood follows close behind the answer that
    // completes it.
    QObject::connect(&link.Events(), &TIEEvents::Dropped,
                     [&](const QString& reason) { dropped = reason; });
    link.AttachExternalBrowser(port.Port(), QStringLiteral("main.php"),
                               [&](const TStatus& status) { attach = status; });
    ASSERT_TRUE(WaitFor([&] { return attach.has_value(); }, 20000));
    EXPECT_EQ(attach->Ok(), entry.AttachOk) << (attach->Ok() ? std::string() : attach->Message());
    if (entry.AttachOk) {
      EXPECT_TRUE(WaitFor([&] { return !dropped.isEmpty(); }, 20000));
      EXPECT_TRUE(dropped.contains(QLatin1String(entry.Reason))) << dropped.toStdString();
    } else {
      EXPECT_NE(attach->Message().find(entry.Reason), std::string::npos) << attach->Message();
    }
    EXPECT_FALSE(link.Attached());
    EXPECT_LT(PeakMemoryBytes(), kMemoryLimitBytes);
    // The port gives up by itself at this many bytes, so staying below it shows that the link was
    // the one to leave. Behaviours that do not stream leave the count at 0.
    EXPECT_LT(port.BytesStreamed(), THostileDebugPort::kMaxStreamBytes);
  }
}

}  // namespace
}  // namespace kronvel
