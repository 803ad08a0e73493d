/*
 * Summarises a map file as text: first a line for each level of each map with its known cells and
 * markers, then a line for each marker. All the counts come before the first marker, so the two
 * parts can be told apart by position.
 */
#include <iostream>

#include "TMapToolCommand.h"

namespace kronvel::maptool {
namespace {

// Coordinates run from 1 to MapSize inclusive; stored cells beyond that side are not counted.
int KnownCells(const TMapStore& store, TMapKind kind, int map, int level) {
  const int size = TMapStore::MapSize(kind);
  int known = 0;
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) known += store.CellAt(kind, map, level, x, y).Known != 0;
  }
  return known;
}

int MarkersOnLevel(const TLevelMarkers& markers, int level) {
  int count = 0;
  // The comparison adds 1 or 0, so a marker whose level matches none of the map's levels is in no
  // count.
  for (const TMarker& marker : markers.Items) count += marker.Level == level;
  return count;
}

int RunInfo(const TArguments& arguments) {
  arguments.ExpectOperands(1);
  const TMapKind kind = arguments.Kind();
  auto store = LoadStore(kind, arguments.Operand(0));
  if (!store) return kExitRefused;
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    const TLevelMarkers& markers = store->MarkersOf(kind, map);
    for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
      // A forest's markers all belong to its one level, whatever they say.
      const int markerCount = kind == mkForest ? static_cast<int>(markers.Items.size())
                                               : MarkersOnLevel(markers, level);
      std::cout << "map " << map << " level " << level << ": known "
                << KnownCells(*store, kind, map, level) << ", markers " << markerCount << '\n';
    }
  }
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (const TMarker& marker : store->MarkersOf(kind, map).Items) {
      // Prints the level as stored, for a forest too, so such a marker is still listed here.
      std::cout << map << ' ' << marker.Level << ' ' << int(marker.X) << ' ' << int(marker.Y)
                << ' ' << marker.Text << '\n';
    }
  }
  return kExitOk;
}

const TCommandRegistry::TRegistration registration({
    "info", "info --kind K FILE", {"--kind"}, {}, RunInfo});

}  // namespace
}  // namespace kronvel::maptool
