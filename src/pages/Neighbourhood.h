#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "map/MapRecords.h"
#include "pages/TPageState.h"

namespace kronvel {

// The game's move link; the digit after it says where it leads.
constexpr std::string_view kMoveLink = "onclick=javascript:goTo(";

// The door kind whose picture a side's markup shows, first match of the
// door picture table; nothing when it shows none.
std::optional<TWallKind> DoorKindOf(std::string_view html);

// What the neighbourhood reader made of the grid list: nothing (too few
// entries), the player's cell with its sides, WayUp, WayDown and Exit
// filled (the other bytes are left for the caller), or the conversion error
// of a move link without a direction digit.
using TNeighbourhood = std::variant<std::monostate, TMapCell, TPageError>;

// Reads the 3 x 3 block that follows the first three entries of the list,
// row by row; those three entries are removed from the list.
TNeighbourhood NeighbourhoodReader(std::vector<std::string>& gridList);

}  // namespace kronvel
