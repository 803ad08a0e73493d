#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

// One cell record to be written through the cell update, which copies its
// sides onto the neighbours, marks it known and visited and refreshes the
// display. The editing commands only say what to write.
struct TCellWrite {
  int Level = 0;
  int X = 0;
  int Y = 0;
  TMapCell Cell;

  friend bool operator==(const TCellWrite&, const TCellWrite&) = default;
};

// A cell the pop-up commands may act on: a map cell of the active kind
// (rulers and positions outside the grid are not).
bool IsMapCell(TMapKind kind, int x, int y);

// The first marker of the list on (level, x, y), or -1.
int FindMarker(const TLevelMarkers& markers, int level, int x, int y);

// The text a marker of the cell holds; empty when it has none.
std::string MarkerTextAt(const TLevelMarkers& markers, int level, int x, int y);

// Sets the text of the cell's marker, appending one when the cell has none.
// The text is cut to its first 150 characters.
void SetMarker(TLevelMarkers& markers, int level, int x, int y, std::string_view text);

// Removes the cell's first marker; the rest keep their order. False when the
// cell has none.
bool DeleteMarker(TLevelMarkers& markers, int level, int x, int y);

// The delete question: the question text, a line break and the marker text,
// trimmed of blanks and control characters, in double quotes with "?".
std::string DeleteMarkerQuestion(std::string_view question, std::string_view markerText);

// The text of a quick marker: the entered (or existing) text, or, when that
// is empty, the next number of the run.
std::string QuickMarkerText(std::string_view text, int& markerCounter);

// The commands that change cell records. Each reads the pointed cell of the
// active map at the shown level and says what to write; nothing when the
// command has no effect there (a cell outside the map, a level outside
// 0..9, a flag outside a castle, a descent in a forest).
std::optional<TCellWrite> MarkTrap(const TMapStore& store, int x, int y);
std::optional<TCellWrite> RemoveTrap(const TMapStore& store, int x, int y);
std::vector<TCellWrite> SetDescent(const TMapStore& store, int x, int y, bool present);
std::optional<TCellWrite> SetFlag(const TMapStore& store, int x, int y, bool present);

// Empties the loot and mob texts of the pointed cell of the active map.
// False when the cell is outside the map.
bool ClearCellInfo(TMapStore& store, int x, int y);

}  // namespace kronvel
