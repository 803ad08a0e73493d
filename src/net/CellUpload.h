#pragma once

// What a player's map knows that the server's does not: after a whole-map
// reply the client sends the server the cells of that map it knows more of,
// so that the server's maps hold what every player knows (cells found while
// disconnected, or lost by a server stopped between its saves).

#include <cstddef>
#include <cstdint>
#include <vector>

#include "map/MapChanges.h"
#include "map/TMapStore.h"

namespace kronvel {

// `own` knows something of the cell that `server` does not: the cell itself,
// a side the other has as unknown, a way up or down, an exit, a trap, a
// castle flag, or a trap's kind where the other's is unknown. Where both
// know a side differently neither knows more.
bool KnowsMoreThan(const TMapCell& own, const TMapCell& server);

// `held` holds everything `told` tells: each side it knows, each of its
// flags that is set, its trap's kind when it tells one. What the map server
// keeps of a cell told to it (MergeToldCell) holds it, until a later one
// tells a side otherwise.
bool HoldsAllItTells(const TMapCell& held, const TMapCell& told);

// The known cells of one map within its playable area, in level, x, y order.
std::vector<TMapPlace> KnownPlaces(const TMapStore& store, TMapKind kind, int map);

// The cells of the map a whole-map reply names, within the playable area of
// the levels it carries, that `own` knows more of than the reply, in level,
// x, y order. Nothing for a reply that cannot be read whole.
std::vector<TMapPlace> CellsTheServerLacks(const TMapStore& own, const std::uint8_t* replyBody,
                                           std::size_t size);

}  // namespace kronvel
