#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

// One marker of the markers list: its map (index among the kind's maps),
// level, cell and text.
struct TMarkerRow {
  int Map = 0;
  int Level = 0;
  int X = 0;
  int Y = 0;
  std::string Text;

  friend bool operator==(const TMarkerRow&, const TMarkerRow&) = default;
};

// Every marker of every map of the kind whose text holds the filter,
// compared without regard to the case of Latin and Cyrillic letters (an
// empty filter holds everything), sorted by level, then column, row and
// map; markers of one cell keep their order.
std::vector<TMarkerRow> CollectMarkers(const TMapStore& store, TMapKind kind,
                                       std::string_view filter);

// UTF-8 text with Latin and Cyrillic capitals made small; other bytes kept.
std::string FoldCase(std::string_view text);

}  // namespace kronvel
