#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace kronvel {

// One read of the browser: the document tree of the game page, as the
// browser layer hands it over (and as the "save page snapshot" command and
// `kronvel-maptool read-page` keep it, as JSON). Texts are UTF-8.

struct TSnapshotCell {
  std::string Html;  // markup, unquoted attribute values where they need no quotes
  std::string Text;  // rendered text, line breaks as carriage return plus line feed
};

struct TSnapshotRow {
  std::vector<TSnapshotCell> Cells;
};

struct TSnapshotTable {
  std::vector<TSnapshotRow> Rows;
};

struct TSnapshotDivision {
  std::string Id;
  std::string Html;
  std::string Text;
};

struct TSnapshotImage {
  std::string Id;
  std::string Src;
};

struct TSnapshotFormElement {
  std::string Name;
  std::string Type;
};

struct TSnapshotForm {
  std::vector<TSnapshotFormElement> Elements;
};

// One frame's document. When Error is set the document could not be read
// (a frame of another site): whoever needs its contents meets an automation
// error.
struct TPageDocument {
  std::string Url;
  std::string Name;  // window name of the frame that holds it
  std::optional<std::string> Error;
  std::vector<TPageDocument> Frames;
  std::vector<TSnapshotTable> Tables;
  std::vector<TSnapshotDivision> Divs;
  std::vector<TSnapshotImage> Images;
  std::vector<TSnapshotForm> Forms;
};

struct TPageSnapshot {
  bool Busy = false;
  TPageDocument Document;
};

// Frames nested deeper than this are refused: no game page comes near it.
constexpr int kSnapshotMaxFrameDepth = 16;
// Largest snapshot file read.
constexpr std::size_t kSnapshotMaxBytes = 16u << 20;

// Reads a snapshot from its JSON. Members other than `document` may be left
// out (empty lists, empty texts, no error, not busy); a member of the wrong
// type, broken JSON or a missing document is refused with a message saying
// where.
TResult<TPageSnapshot> ParsePageSnapshot(std::string_view json);

// The same from a file; the message names the file.
TResult<TPageSnapshot> ReadPageSnapshotFile(const std::string& path);

}  // namespace kronvel
