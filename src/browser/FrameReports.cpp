/*
 * Turns the JSON text of one frame report into a typed record. The state word alone decides
 * whether there is a result: text that is no JSON object has none and is refused, while the other
 * fields fall back to empty when absent or of another type.
 */
#include "browser/FrameReports.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kronvel {

namespace {

std::optional<TFrameTree::TState> StateNamed(const QString& name) {
  if (name == u"created")
    return TFrameTree::TState::Created;
  if (name == u"complete")
    return TFrameTree::TState::Complete;
  if (name == u"leaving")
    return TFrameTree::TState::Leaving;
  if (name == u"stayed")
    return TFrameTree::TState::Stayed;
  if (name == u"gone")
    return TFrameTree::TState::Gone;
  return std::nullopt;
}

}  // namespace

std::optional<TFrameReport> ParseFrameReport(const QString& json) {
  const QJsonObject report = QJsonDocument::fromJson(json.toUtf8()).object();
  const std::optional<TFrameTree::TState> state = StateNamed(report.value(u"state").toString());
  if (!state)
    return std::nullopt;
  TFrameReport result;
  result.State = *state;
  // An element that is no whole number becomes -1 instead of being dropped, so [0,"x"] gives the
  // path 0, -1 and keeps its depth.
  for (const QJsonValue& index : report.value(u"path").toArray())
    result.Path.append(index.toInt(-1));
  result.DocumentId = report.value(u"document").toString();
  result.Name = report.value(u"name").toString();
  result.Url = report.value(u"url").toString();
  return result;
}

}  // namespace kronvel
