#pragma once

#include <optional>

#include "map/MapRecords.h"

namespace kronvel {

// Whether a cell read from a page disagrees with the known cell of the map
// on its walls: a side the map knows as a wall that the page shows open, or
// the other way round. Doors and unknown sides are no disagreement: doors
// open and close, and an unknown side says nothing.
bool WallsContradict(const TMapCell& known, const TMapCell& read);

// Pages in a row whose cell disagrees with the map's known walls: when they
// keep disagreeing, the map chosen is probably not the one walked. A page
// that agrees ends the run; a page at a cell the map did not know counts
// neither way.
class TWallMismatchRun {
 public:
  static constexpr int kPagesInARow = 3;

  // One page: none when the map did not know the cell. True while the run
  // is long enough to tell.
  bool Page(std::optional<bool> contradicts);
  // Another map is on screen: a run on the last one says nothing of it.
  void Reset() { Pages = 0; }
  int PagesInARow() const { return Pages; }

 private:
  int Pages = 0;
};

}  // namespace kronvel
