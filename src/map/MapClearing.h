#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "map/TMapStore.h"

namespace kronvel {

// Map selection: what the settings panel and the level box choose.

// Number of grid columns and rows of a kind: the map cells and two rulers.
int GridSideOf(TMapKind kind);

// Makes a kind active. A forest has one level: the shown and the player's
// level become 0. Nothing in the maps changes.
void SelectMapKind(TMapStore& store, TMapKind kind);

// The level the level box's text asks for: a number is clamped to 0..9, any
// other text keeps the current level.
int LevelFromText(std::string_view text, int currentLevel);

// Status panel 0: "str40", a blank, the known percentage and "%".
std::string KnownPercentText(const TMapStore& store);

// Clearing: walls, doors, ways, exits, traps, flags and markers are never
// changed by these.

// Visit bytes of every map and level of the kind.
void ClearAllVisits(TMapStore& store, TMapKind kind);
// Visit bytes of the selected map of the active kind at the player's level
// (of the selected forest).
void ClearLevelVisits(TMapStore& store);
// Known state, visit bytes and cell texts of every map and level of the kind.
void ClearAllExplored(TMapStore& store, TMapKind kind);
// The same for the selected map of the active kind at the player's level.
void ClearLevelExplored(TMapStore& store);

}  // namespace kronvel
