#pragma once

#include "map/TMapStore.h"

namespace kronvel::maptool {

// The map asked for behind MAP of the kind, so that its reply tells when the
// reply of MAP is complete. A server answers a connection's requests in turn,
// and after a whole-map reply packed earlier it sends the cells merged since:
// once the reply of the map behind has come, so has every cell of MAP. It is
// always another map of the kind, and one the server holds.
inline int MapBehind(TMapKind kind, int map) {
  return (map + 1) % TMapStore::MapCount(kind);
}

}  // namespace kronvel::maptool
