/*
 * Gathers what the store and the player list tell about one cell into labelled lines, leaving the
 * wording of the labels to the caller. CellHint adds lines in a fixed order, exit first and loot
 * last, and skips whatever the cell lacks. The tracker holds the last cell entered, so that a
 * caller asks for a new hint only when the cell changes.
 */
#include "map/CellHint.h"

#include <array>

#include "map/MapEditing.h"

namespace kronvel {
namespace {

constexpr std::array<const char*, 5> TrapEffects = {"-10 к жизни", "-1 к регену, Травматическая",
                                                    "-10 к жизни", "-12 жизни, Травматическая",
                                                    "Неизвестная"};

void AddTexts(std::vector<TCellHintLine>& lines, const TLutMob& texts) {
  if (!texts.Mob.Text.empty())
    lines.push_back({hlMob, texts.Mob.Text});
  if (!texts.Loot.Text.empty())
    lines.push_back({hlLoot, texts.Loot.Text});
}

}  // namespace

// A kind outside 0 to 4 gives an empty text; CellHint still adds the trap line then, just without
// an effect.
std::string TrapEffect(int trapKind) {
  if (trapKind < 0 || trapKind >= static_cast<int>(TrapEffects.size()))
    return {};
  return TrapEffects[static_cast<std::size_t>(trapKind)];
}

bool OnShownMap(const TMapStore& store, const TPlayerSpot& player) {
  const TActiveMap active = store.ActiveMap();
  if (player.Kind != active.Kind)
    return false;
  // The entries must stand in the order of TMapKind's values, since the kind is the index.
  const int numbers[] = {player.LabNo, player.CastleNo, player.ForestNo};
  if (numbers[active.Kind] != active.Index)
    return false;
  if (active.Kind != mkForest && player.Level != store.ShownLevel)
    return false;
  return IsMapCell(active.Kind, player.X, player.Y);
}

TCellHint CellHint(const TMapStore& store, int x, int y, std::span<const TPlayerSpot> players) {
  TCellHint hint{x, y, {}};
  // Forest cells are read at level 0 whatever ShownLevel holds; for the other kinds a shown level
  // out of range ends in a hint without lines.
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  if (!IsMapCell(store.MapKind, x, y) || level < 0 || level >= kLevelCount)
    return hint;
  std::vector<TCellHintLine>& lines = hint.Lines;
  const TMapCell& cell = store.CellAt(level, x, y);
  if (cell.Exit != 0)
    lines.push_back({hlExit, {}});
  if (cell.WayUp != 0)
    lines.push_back({hlWayUp, {}});
  if (cell.WayDown != 0)
    lines.push_back({hlWayDown, {}});
  // A trap the game gave no kind for (a merged forest cell) shows no effect.
  if (cell.Trap != 0)
    lines.push_back({hlTrap, TrapEffect(cell.TrapKind)});
  if (cell.Flag != 0)
    lines.push_back({hlFlag, {}});
  for (const TPlayerSpot& player : players) {
    if (player.Level == store.ShownLevel && player.LabNo == store.LabIndex && player.X == x &&
        player.Y == y) {
      lines.push_back({hlPlayer, player.Nick});
    }
  }
  for (const TMarker& marker :
       store.MarkersOf(store.MapKind, store.SelectedIndex(store.MapKind)).Items) {
    if (marker.Level == store.ShownLevel && marker.X == x && marker.Y == y)
      lines.push_back({hlMarker, marker.Text});
  }
  AddTexts(lines, store.TextsAt(level, x, y));
  return hint;
}

// Entering (5, 5) gives true, then a position off the map false, then (5, 5) again false. Only x
// and y are compared, so after a change of map or level the same cell gives false until Forget()
// is called.
bool TCellHintTracker::Enter(TMapKind kind, int x, int y) {
  if (!IsMapCell(kind, x, y))
    return false;
  const bool entered = x != HintX || y != HintY;
  HintX = x;
  HintY = y;
  return entered;
}

}  // namespace kronvel
