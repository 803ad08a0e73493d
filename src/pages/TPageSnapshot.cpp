/*
 * Turns the JSON text of a page snapshot into a TPageSnapshot. ParsePageSnapshot parses the text
 * and passes the root to ReadSnapshot, which descends through the document and its frames with
 * Member, TextOf and ListOf. These helpers carry the path walked so far, such as
 * snapshot.document.frames[0].url, so that a refusal can name its place. Refusals travel up as
 * exceptions and become a TError in ParsePageSnapshot.
 */
#include "pages/TPageSnapshot.h"

#include <nlohmann/json.hpp>

#include "core/FileIo.h"

namespace kronvel {
namespace {

using nlohmann::json;

// A refusal raised while converting; caught below, never leaves this file.
struct TSnapshotRefusal {
  // Path and complaint already joined, as in "snapshot.busy: must be true or false".
  std::string Message;
};

// Never returns, so callers may use the checked value right after the test without an else.
[[noreturn]] void Refuse(const std::string& where, const std::string& what) {
  throw TSnapshotRefusal{where + ": " + what};
}

// An absent member and a JSON null both give nullptr. The pointer leads into the given object and
// is valid as long as that object lives. A value that is not an object is refused here, which also
// covers list items of the wrong type.
const json* Member(const json& object, const char* key, const std::string& where) {
  if (!object.is_object())
    Refuse(where, "must be an object");
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

std::string TextOf(const json& object, const char* key, const std::string& where) {
  const json* value = Member(object, key, where);
  if (value == nullptr)
    return {};
  if (!value->is_string())
    Refuse(where + "." + key, "must be a text");
  return value->get<std::string>();
}

// Calls read(item, whereOfItem) for each item of an optional array member.
template <class TItem, class TRead>
std::vector<TItem> ListOf(const json& object, const char* key, const std::string& where,
                          TRead read) {
  // A missing list gives an empty vector. One bad item refuses the whole snapshot, because the
  // exception leaves the loop and the partly filled vector is dropped.
  std::vector<TItem> items;
  const json* value = Member(object, key, where);
  if (value == nullptr)
    return items;
  const std::string listWhere = where + "." + key;
  if (!value->is_array())
    Refuse(listWhere, "must be a list");
  items.reserve(value->size());
  for (std::size_t i = 0; i < value->size(); ++i) {
    // Indexes in the path count from 0: the third row of the first table is reported as
    // tables[0].rows[2].
    items.push_back(read((*value)[i], listWhere + "[" + std::to_string(i) + "]"));
  }
  return items;
}

// The inner lambdas receive the path of their own row or cell, so a wrong cell is reported with
// both indexes, as in rows[2].cells[0].html.
TSnapshotTable ReadTable(const json& table, const std::string& where) {
  TSnapshotTable result;
  result.Rows =
      ListOf<TSnapshotRow>(table, "rows", where, [](const json& row, const std::string& w) {
        TSnapshotRow readRow;
        readRow.Cells =
            ListOf<TSnapshotCell>(row, "cells", w, [](const json& cell, const std::string& c) {
              return TSnapshotCell{TextOf(cell, "html", c), TextOf(cell, "text", c)};
            });
        return readRow;
      });
  return result;
}

TSnapshotForm ReadForm(const json& form, const std::string& where) {
  TSnapshotForm result;
  result.Elements = ListOf<TSnapshotFormElement>(
      form, "elements", where, [](const json& item, const std::string& w) {
        return TSnapshotFormElement{TextOf(item, "name", w), TextOf(item, "type", w)};
      });
  return result;
}

// The top document has depth 0 and a frame one more than its parent, so depth 16 is still read and
// 17 is refused. The check comes before any member is read and bounds the recursion.
TPageDocument ReadDocument(const json& document, const std::string& where, int depth) {
  if (depth > kSnapshotMaxFrameDepth)
    Refuse(where, "frames are nested too deeply");
  TPageDocument result;
  result.Url = TextOf(document, "url", where);
  result.Name = TextOf(document, "name", where);
  // Presence is tested apart from the text because an empty error still counts: "error": "" sets
  // Error to an empty string, while an absent or null member leaves it unset.
  if (Member(document, "error", where) != nullptr)
    result.Error = TextOf(document, "error", where);
  result.Frames = ListOf<TPageDocument>(document, "frames", where,
                                        [depth](const json& frame, const std::string& w) {
                                          return ReadDocument(frame, w, depth + 1);
                                        });
  result.Tables = ListOf<TSnapshotTable>(document, "tables", where, ReadTable);
  result.Divs = ListOf<
      TSnapshotDivision>(document, "divs", where, [](const json& div, const std::string& w) {
    return TSnapshotDivision{TextOf(div, "id", w), TextOf(div, "html", w), TextOf(div, "text", w)};
  });
  result.Images = ListOf<TSnapshotImage>(
      document, "images", where, [](const json& image, const std::string& w) {
        return TSnapshotImage{TextOf(image, "id", w), TextOf(image, "src", w)};
      });
  result.Forms = ListOf<TSnapshotForm>(document, "forms", where, ReadForm);
  return result;
}

TPageSnapshot ReadSnapshot(const json& root) {
  TPageSnapshot snapshot;
  const std::string where = "snapshot";
  // An absent or null busy keeps the default false; a number or text is refused rather than
  // converted.
  if (const json* busy = Member(root, "busy", where)) {
    if (!busy->is_boolean())
      Refuse(where + ".busy", "must be true or false");
    snapshot.Busy = busy->get<bool>();
  }
  const json* document = Member(root, "document", where);
  if (document == nullptr)
    Refuse(where, "has no document");
  snapshot.Document = ReadDocument(*document, where + ".document", 0);
  return snapshot;
}

}  // namespace

TResult<TPageSnapshot> ParsePageSnapshot(std::string_view text) {
  json root;
  // Parsing and converting have separate try blocks, so the message tells broken JSON from valid
  // JSON of the wrong shape.
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    return TError{std::string("the page snapshot is not valid JSON: ") + error.what()};
  }
  try {
    return ReadSnapshot(root);
  } catch (const TSnapshotRefusal& refusal) {
    return TError{"the page snapshot is malformed: " + refusal.Message};
  } catch (const json::exception& error) {
    return TError{std::string("the page snapshot is malformed: ") + error.what()};
  }
}

TResult<TPageSnapshot> ReadPageSnapshotFile(const std::string& path) {
  // A read error is passed on as it came, while a parse error gets the path put in front. `bytes`
  // must outlive the parse, since the string view below points into its data without owning it.
  auto bytes = ReadWholeFile(path, kSnapshotMaxBytes);
  if (!bytes)
    return bytes.Error();
  const std::vector<std::uint8_t>& data = bytes.Value();
  auto snapshot =
      ParsePageSnapshot(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  if (!snapshot)
    return TError{path + ": " + snapshot.Message()};
  return snapshot;
}

}  // namespace kronvel
