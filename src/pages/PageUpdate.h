#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map/TMapDoor.h"
#include "pages/FollowPlayer.h"
#include "pages/PositionDisplay.h"
#include "pages/TPageSnapshot.h"
#include "pages/TPageState.h"

namespace kronvel {

// What one page update has to work with.
struct TPageUpdateInput {
  bool Busy = false;          // the embedded browser is still loading
  bool ExternalMode = false;  // the game runs in an external browser
  // The embedded browser's top document, or in external mode the external
  // browser's; null when there is none (no external browser attached).
  const TPageDocument* Document = nullptr;
  TGridRange Grid;  // the map grid's scroll state
};

// A cell a page update wrote, for repainting.
struct TCellPlace {
  int Level = 0;
  int X = 0;
  int Y = 0;

  friend bool operator==(const TCellPlace&, const TCellPlace&) = default;
};

// What the window does after a page update.
struct TPageUpdateResult {
  bool Ran = false;                 // false: the browser was busy, nothing happened
  bool CellWritten = false;         // the player's cell was written
  std::vector<TCellPlace> Written;  // every cell written, the player's first
  // The player's cell the page read, whether its bytes changed or not.
  std::optional<TCellPlace> PlayerCell;
  bool RepaintGrid = false;               // a written cell is on the shown level
  bool ShownLevelChanged = false;         // the level spin box shows ShownLevel
  std::optional<int> StaminaPanel;        // the stamina of status panel 1; restart its timer
  std::optional<TPositionTexts> Display;  // the refreshed display, after any write
  std::optional<TGridScroll> Scroll;      // the grid's new first column and row
  std::optional<TPageError> Error;        // the error that ended the update
  // The map knew the player's cell: whether the page disagreed with its walls.
  std::optional<bool> WallsContradictMap;
};

// The one entry point of automatic mapping: reads the page, writes the
// player's cell from its neighbourhood (keeping the cell's trap and flag
// marks), carries ways down and up onto the levels below and above, and
// keeps the player in view. A busy browser stops it at once; an error on
// the page stops it where it happened, keeping what was read before.
TPageUpdateResult PageUpdate(TMapDoor& door, const TPageState& state,
                             const TPageUpdateInput& input);
// The same on a bare store (tools and tests).
TPageUpdateResult PageUpdate(TMapStore& store, const TPageState& state,
                             const TPageUpdateInput& input);

// The input of a snapshot as the browser layer hands it over.
TPageUpdateInput PageUpdateInputOf(const TPageSnapshot& snapshot, bool externalMode,
                                   const TGridRange& grid);

}  // namespace kronvel
