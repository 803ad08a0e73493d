#pragma once

// Packets over the map store: applying what the server sends, and building
// the whole-map reply a server sends. A packet from outside never writes
// outside the store; a short or broken one is applied up to where its data
// ran out and no further. What writes the store from the server's records
// (the whole map, a cell with its sides) is the map core's
// (map/MapServerRecords.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/MapServerRecords.h"
#include "map/TMapStore.h"
#include "net/NetUtils.h"

namespace kronvel {

class TMapDoor;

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
