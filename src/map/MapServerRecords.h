#pragma once

// The map server's records written into a store: a whole map as the server
// sends it, and one cell with the sides it tells its neighbours. Nothing is
// ever written outside the store; a short or broken stream is stored up to
// where its data ran out and no further.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "map/MapRequest.h"
#include "map/TMapCellUpdate.h"
#include "map/TMapStore.h"

namespace kronvel {

constexpr std::size_t kMapLevelBytes = sizeof(TMapLevel);

// What a whole-map reply did to the store.
struct TWholeMapApplied {
  std::optional<TMapRequest> Reply;  // none when not even the request could be read
  int LevelsStored = 0;              // level records written (a forest counts one)
  std::string Problem;               // empty when the whole reply was stored
};

// How the records of a whole-map reply reach the map.
enum class TWholeMapUse {
  // Cell by cell with the map-merge rule: what the map already knows is kept,
  // what the reply knows is added. The client's way.
  Merge,
  // Each record replaces its level or forest as it is, LevelNo included.
  Replace,
};

// ptReciveAllMap: the body is a zlib stream of the request and the map's
// records. It is inflated piece by piece into the map, never past what the
// request can need: at most 10 level records, or one forest.
TWholeMapApplied ApplyWholeMap(TMapStore& store, const std::uint8_t* body, std::size_t size,
                               TWholeMapUse use = TWholeMapUse::Merge);

// The most of a whole-map stream that is ever read: one packet's payload.
constexpr std::size_t kWholeMapMaxBytes = 65536;

// The cell part of ptUpdateCell and ptUpdateMapCell, at (level, x, y) of
// map `map` of the kind, which must be inside the playable area. A castle or
// forest cell is merged as a whole map is (MergeCell); a labyrinth cell is
// taken as the other player saw it (TakeRelayedCell). Either way a side the
// cell knows goes onto the neighbour's facing side; an unknown one leaves
// the neighbour as it is.
void StoreCellWithSides(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                        const TMapCell& received);

// The map server's own merge of a cell a player found: the cell is merged
// into the map (MergeCell) and the facing side of a neighbour learns what the
// found cell knows of it. The server's shared map is not a player's: what
// players report is merged into it, never taken over whole as a client takes
// a received cell.
void MergeCellWithSides(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                        const TMapCell& found);

// A cell update told to the map server: merged as above; then a castle's
// flag once seen stays, and a trap's kind is taken when it is told. Returns
// the cell as the map now holds it.
const TMapCell& MergeToldCell(TMapStore& store, const TMapCellUpdate& update);

// A cell of the map server's map given back a value it held before: a
// revert of what its journal recorded. Only that cell is written; each
// neighbour a merge changed has a record of its own.
void RestoreServerCell(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                       const TMapCell& value);

}  // namespace kronvel
