#pragma once

// The cell update of any map kind: unlike ptUpdateCell, which places a
// cell by its sender's labyrinth position, it names the cell itself.
//
//   offset size field
//   0      1    Kind     0 labyrinth, 1 castle, 2 forest
//   1      1    Index    map within the kind: 0..3, 0..3, 0..7
//   2      1    Level    0..9 (forest: 0)
//   3      1    X        1..30, 1..40, 1..100
//   4      1    Y        as X
//   5      3    unused   0
//   8      4    PackedCell
//
// 12 bytes, little-endian, after the packet header of type ptUpdateMapCell.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/TMapCellUpdate.h"
#include "map/TMapStore.h"
#include "net/NetUtils.h"

namespace kronvel {

constexpr std::size_t kMapCellUpdateBytes = 12;

std::vector<std::uint8_t> BuildMapCellUpdateBody(const TMapCellUpdate& update);
// Nothing when the body has the wrong size or names a place outside the
// store (an unknown kind, map, level or cell).
std::optional<TMapCellUpdate> ReadMapCellUpdate(const std::uint8_t* body, std::size_t size);

}  // namespace kronvel
