#pragma once

// Reading the demo game's pages in tests, by the rules of the game's page
// vocabulary: the position in table 0, the neighbourhood in table 1 (two
// heading cells, then the 3 x 3 block), door pictures and move links, the
// title image, the divisions by id.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/MapRecords.h"

namespace kronvel::demogame::test {

using TTable = std::vector<std::vector<std::string>>;  // rows of cell markups

std::vector<TTable> Tables(std::string_view html);

// Markup with its tags dropped and every <br> a line break.
std::string RenderedText(std::string_view html);

// The markup inside <div id=ID>, or nothing when the page has no such division.
std::optional<std::string> DivisionMarkup(std::string_view html, std::string_view id);

// The value of an unquoted attribute in the first tag that begins with `tagStart`.
std::optional<std::string> AttributeOf(std::string_view html, std::string_view tagStart,
                                       std::string_view attribute);

// Frame names with their addresses, in document order.
struct TFrame {
  std::string Name;
  std::string Source;
};
std::vector<TFrame> Frames(std::string_view html);

// What a surroundings page shows about the player's cell.
struct TShownCell {
  int Level = -1;
  int X = -1;
  int Y = -1;
  TMapCell Cell;  // Known 1; TrapKind as a map of the kind holds it
};
std::optional<TShownCell> ReadShownCell(std::string_view html, TMapKind kind);

}  // namespace kronvel::demogame::test
