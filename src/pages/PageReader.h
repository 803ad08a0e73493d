#pragma once

#include <optional>
#include <string>
#include <vector>

#include "map/TMapDoor.h"
#include "pages/TPageSnapshot.h"
#include "pages/TPageState.h"

namespace kronvel {

// What a page reading asks of the window beyond the store's fields.
struct TPageReadEffects {
  bool ShownLevelChanged = false;   // the level spin box shows ShownLevel
  std::optional<int> StaminaPanel;  // the stamina of status panel 1; restart its timer
};

// One reading of a page: the door its changes of the maps go through, the
// mob names it keeps, the grid list it fills and the effects it reports.
struct TPageReading {
  TMapDoor& Door;
  const TMobList& MobList;
  std::vector<std::string>& GridList;
  TPageReadEffects& Effects;
};

// Reads the embedded browser's frameset: finds the frame showing the
// player's surroundings by its address, sets InMaze, the position fields,
// the stamina, the player's cell's texts and its trap and flag marks, and
// fills the grid list (position text, neighbourhood table cells, the
// divisions d0..d9). Returns the error that ended the reading, if any;
// what was set before it stays.
std::optional<TPageError> ReadLabyrinthPage(TPageReading& reading, const TPageDocument& top);

// The twin for an external browser, whose frames are found by name; null
// when no external browser is attached. Every page read this way counts as
// a labyrinth page; the divisions d0..d9 are not collected.
std::optional<TPageError> ReadExternalPage(TPageReading& reading, const TPageDocument* external);

}  // namespace kronvel
