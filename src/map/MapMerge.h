#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/Result.h"
#include "map/TMapStore.h"

namespace kronvel {

// What another player's cell adds to one's own: known sides replace one's
// own, ways, exits, traps, castle flags and the known state are only ever
// added, and a trap's kind is taken when one's own does not tell it.
void MergeCell(TMapCell& own, const TMapCell& other);

// A labyrinth cell another player stood on, as the map server relays it:
// his record, but a side he does not know leaves one's own as it is, a
// trap kind he does not know leaves one's own, and a known cell or a castle
// flag stays.
void TakeRelayedCell(TMapCell& own, const TMapCell& relayed);

// Whether a trap kind names the trap seen: not 0 (none told, or the first
// picture, which cannot be told from none) nor a trap marked by hand.
bool TrapKindTold(std::uint8_t trapKind);

// The same over the playable area of one level of the kind (labyrinth or
// castle), and of one forest. The LevelNo of the level and the cells outside
// the playable area stay one's own.
void MergeLevel(TMapLevel& own, const TMapLevel& other, TMapKind kind);
void MergeForest(TForestMap& own, const TForestMap& other);

// Inflates a zlib stream into exactly `wanted` bytes and stops there,
// whatever the stream holds after them. A stream that is not zlib, or ends
// before `wanted` bytes, is refused with the reason.
TResult<std::vector<std::uint8_t>> InflatePrefix(const std::uint8_t* data, std::size_t size,
                                                 std::size_t wanted);

// A merge file: the zlib stream of a cell block; or a map file of the kind,
// whose cell block is taken as it stands (the two are told apart by their
// content, whatever the file's name). The block of the kind is put into the
// merge buffers and merged cell by cell over the playable area of every map
// and level of the kind; markers are not merged. A refused file changes
// nothing.
TStatus MergeImage(TMapStore& store, TMapKind kind, const std::vector<std::uint8_t>& image,
                   const std::string& fileName);
TStatus MergeMapFile(TMapStore& store, TMapKind kind, const std::string& path);

// The zlib stream of the kind's cell block: the form players exchange.
std::vector<std::uint8_t> PackCellBlock(const TMapStore& store, TMapKind kind);

}  // namespace kronvel
