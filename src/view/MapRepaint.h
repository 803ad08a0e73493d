#pragma once

#include "map/MapChanges.h"

namespace kronvel {

// What the map grid paints again for a change of the maps.
enum TRepaint {
  rpNone,   // nothing on screen changed
  rpCells,  // the written cells of the shown map and level, each with its neighbours
  rpLevel,  // the whole shown level
};

// Cells off the shown level or map leave the picture as it is; written
// cells on it are painted again by themselves. A whole map from the server
// is one map: the level is painted again only when it is the one on screen.
TRepaint RepaintOf(const TChangeSet& change, TMapKind shownKind);

// The exits, descents, traps, coordinates and known share under the map.
bool PositionShownAgain(const TChangeSet& change);

// The other players of the map server: placed on the grid again and listed
// again when another map is shown or the player's own state changed.
bool OtherPlayersShownAgain(const TChangeSet& change);

// What the route's picture does: drawn again from the ends, after the found
// way was dropped when the change empties it.
enum TRouteRedraw {
  rdNone,
  rdEnds,     // the start or finish changed
  rdCleared,  // the found way goes, the ends are drawn again
};
TRouteRedraw RouteRedrawOf(const TChangeSet& change);

}  // namespace kronvel
