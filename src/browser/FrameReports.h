#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "browser/TFrameTree.h"

namespace kronvel {

// One load report of a frame's document, as the frame-load script sends it.
struct TFrameReport {
  TFrameTree::TState State = TFrameTree::TState::Created;
  QList<int> Path;
  QString DocumentId;
  QString Name;
  QString Url;
};

// Reads a report's JSON text (what follows the report token); nothing for a
// text that is no report of a known state. The text comes from the page's
// process and is checked like any other outside input.
std::optional<TFrameReport> ParseFrameReport(const QString& json);

}  // namespace kronvel
