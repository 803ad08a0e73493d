// The load reports of the embedded browser's frames, one a line: read as
// the game link reads them and applied to the frame tree, with the lookups
// of Busy and of the movement frame between them.
#include <QString>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "browser/FrameReports.h"
#include "browser/TFrameTree.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  const QString text =
      QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  TFrameTree tree;
  TFrameTree::TClock::time_point now{};
  for (const QString& line : text.split(u'\n')) {
    now += std::chrono::milliseconds(500);
    const std::optional<TFrameReport> report = ParseFrameReport(line);
    if (!report)
      continue;
    tree.Apply(report->State, report->Path, report->DocumentId, report->Name, report->Url, now);
    if (tree.Find(report->Path) == nullptr && report->State == TFrameTree::TState::Created)
      std::abort();
    tree.AnyIncomplete();
    if (const std::optional<QList<int>> move = tree.FindMoveFrame(); move && !tree.Find(*move))
      std::abort();
  }
  tree.StayAfterLeavingSince(now - std::chrono::seconds(2));
  tree.StayAfterLeaving();
  if (tree.AnyLeaving())
    std::abort();
  tree.Clear();
  if (tree.AnyIncomplete())
    std::abort();
  return 0;
}
