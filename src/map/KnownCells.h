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

// The four sides of every cell of one map, top, right, bottom, left, cell
// by cell in KnownFlags's order.
std::vector<TWallKind> SidesOf(const TMapStore& store, TMapKind kind, int map);

// The cells of the map where a side known in `before` (SidesOf of the same
// map) is now another: what another map changed of what this one knew.
int CellsWithKnownSidesChanged(const TMapStore& store, TMapKind kind, int map,
                               const std::vector<TWallKind>& before);

}  // namespace kronvel
