#pragma once

#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

// The known cells of every map and level of a kind.
int KnownCellCount(const TMapStore& store, TMapKind kind);

// Whether each cell of one map is known, level by level, row by row.
std::vector<bool> KnownFlags(const TMapStore& store, TMapKind kind, int map);

// The cells of the map that are known now and were not in `before`
// (KnownFlags of the same map).
int CellsMadeKnown(const TMapStore& store, TMapKind kind, int map, const std::vector<bool>& before);

}  // namespace kronvel
