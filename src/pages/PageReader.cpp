#include "pages/PageReader.h"

#include <string_view>

#include "pages/PageDocumentReader.h"
#include "pages/PageText.h"

namespace kronvel {
namespace {

const TPageDocument* FrameNamed(const TPageDocument& document, std::string_view name) {
  for (const TPageDocument& frame : document.Frames) {
    if (frame.Name == name)
      return &frame;
  }
  return nullptr;
}

}  // namespace

std::optional<TPageError> ReadLabyrinthPage(TPageReading& reading, const TPageDocument& top) {
  reading.Door.Apply(TPageStateChanged{.InMaze = std::uint8_t{0}});
  if (auto error = UnreadableDocument(top))
    return error;
  for (const TPageDocument& outer : top.Frames) {
    if (auto error = UnreadableDocument(outer))
      return error;
    if (Contains(outer.Url, "chmain.php"))
      continue;  // the chat
    for (const TPageDocument& inner : outer.Frames) {
      if (auto error = UnreadableDocument(inner))
        return error;
      if (Contains(inner.Url, "maze_ref"))
        reading.Door.Apply(TPageStateChanged{.InMaze = std::uint8_t{1}});
      if (Contains(inner.Url, "show_info") || !Contains(inner.Url, "no_combat.php"))
        continue;
      // A frame that was not read leaves its position text in the list; the
      // next frame starts afresh so that its neighbourhood is not shifted.
      reading.GridList.clear();
      TDocumentRead read = ReadGameDocument(reading, inner, TDocumentReadMode{});
      if (read.Error)
        return read.Error;
      if (read.Read)
        return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<TPageError> ReadExternalPage(TPageReading& reading, const TPageDocument* external) {
  if (external == nullptr)
    return std::nullopt;
  reading.Door.Apply(TPageStateChanged{.InMaze = std::uint8_t{1}});
  // Frames that are missing or cannot be asked for end the reading quietly.
  if (external->Error)
    return std::nullopt;
  const TPageDocument* location = FrameNamed(*external, "loc");
  if (location == nullptr || location->Error)
    return std::nullopt;
  const TPageDocument* noCombat = FrameNamed(*location, "no_combat");
  if (noCombat == nullptr)
    return std::nullopt;
  const TDocumentReadMode mode{/*CollectDivisions=*/false, /*TrimMobText=*/false};
  return ReadGameDocument(reading, *noCombat, mode).Error;
}

}  // namespace kronvel
