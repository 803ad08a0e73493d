#pragma once

#include "map/TMapStore.h"

namespace kronvel {

// The known cells of every map and level of a kind.
int KnownCellCount(const TMapStore& store, TMapKind kind);

}  // namespace kronvel
