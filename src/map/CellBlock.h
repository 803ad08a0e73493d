#pragma once

// The byte images of cells, levels and map records, as map files, merge
// files and map server replies carry them.

#include <array>
#include <cstdint>
#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

constexpr std::size_t kCellBytes = sizeof(TMapCell);

void WriteCellBytes(std::uint8_t* out, const TMapCell& cell);
TMapCell ReadCellBytes(const std::uint8_t* in);

// Offsets inside the cell block of a kind (map m, level a, 1-based x, y).
std::size_t CellOffset(TMapKind kind, int map, int level, int x, int y);

// Whole records; `in` must hold the record's full size.
void AppendLevelSet(std::vector<std::uint8_t>& out, const TLevelSet& levelSet);
void ReadLevelSet(const std::uint8_t* in, TLevelSet& levelSet);
void ReadMapLevel(const std::uint8_t* in, TMapLevel& level);
void AppendForestMap(std::vector<std::uint8_t>& out, const TForestMap& forest);
void ReadForestMap(const std::uint8_t* in, TForestMap& forest);

// The cell block of a kind: 704176 bytes (labyrinths, castles) or 880008
// (forests).
std::size_t CellBlockBytes(TMapKind kind);
void AppendCellBlock(std::vector<std::uint8_t>& out, const TMapStore& store, TMapKind kind);
// Reads a block of CellBlockBytes(kind) bytes into the kind's maps.
void ReadCellBlock(const std::uint8_t* in, TMapStore& store, TMapKind kind);
// Reads a block of the labyrinths or castles, or of the forests, into
// blocks of one's own.
void ReadLevelSetBlock(const std::uint8_t* in, std::array<TLevelSet, 4>& levelSets);
void ReadForestBlock(const std::uint8_t* in, std::array<TForestMap, kForestCount>& forests);

}  // namespace kronvel
