#pragma once

// Packets over the map store: applying what the server sends, and building
// the whole-map reply a server sends. A packet from outside never writes
// outside the store; a short or broken one is applied up to where its data
// ran out and no further.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/TMapStore.h"
#include "net/NetUtils.h"

namespace kronvel {

class TMapDoor;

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

// What a cell update did.
struct TCellUpdateApplied {
  std::optional<TNetPlayer> Player;  // stored in the list
  bool CellWritten = false;
  bool Shown = false;  // the written cell is on the map and level on screen
  bool Complete = false;
};

// ptUpdateCell: the player record and the packed cell. Labyrinth players
// only: the record goes into the list; the cell is written into the
// player's own labyrinth at his level and cell, and its sides onto the
// neighbours in the playable area.
// The cell goes through the door's Apply.
TCellUpdateApplied ApplyUpdateCell(TMapDoor& door, std::vector<TNetPlayer>& players,
                                   const std::uint8_t* body, std::size_t size);
TCellUpdateApplied ApplyUpdateCell(TMapStore& store, std::vector<TNetPlayer>& players,
                                   const std::uint8_t* body, std::size_t size);

// The cell part of ptUpdateCell and ptUpdateMapCell, at (level, x, y) of
// map `map` of the kind, which must be inside the playable area. A castle or
// forest cell is merged as a whole map is (MergeCell); a labyrinth cell is
// taken as the other player saw it (TakeRelayedCell). Either way a side the
// cell knows goes onto the neighbour's facing side; an unknown one leaves
// the neighbour as it is.
void StoreCellWithSides(TMapStore& store, TMapKind kind, int map, int level, int x, int y,
                        const TMapCell& received);

// ptSendPlayerList: the list is replaced by the records the body holds.
// False when not even the count was there (the list is then unchanged) or
// fewer records than it announces.
bool ApplyPlayerList(std::vector<TNetPlayer>& players, const std::uint8_t* body, std::size_t size);

// The ptReciveAllMap body for one map: the request, then every level (or
// the forest), compressed. Should the stream not fit one packet, trailing
// levels are left out until it does; Levels says how many follow. Empty for
// a request outside the store.
std::vector<std::uint8_t> BuildWholeMapBody(const TMapStore& store, TMapKind kind, int index);

}  // namespace kronvel
