#include "map/CellHint.h"

#include <array>

#include "map/MapEditing.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

constexpr std::array<const char*, 5> TrapEffects = {"-10 к жизни", "-1 к регену, Травматическая",
                                                    "-10 к жизни", "-12 жизни, Травматическая",
                                                    "Неизвестная"};

void AddLine(std::string& hint, const std::string& line) {
  hint += '\r';
  hint += line;
}

void AddTexts(std::string& hint, const TLutMob& texts) {
  if (!texts.Mob.Text.empty()) {
    AddLine(hint, LangText("str7"));
    AddLine(hint, texts.Mob.Text);
  }
  if (!texts.Loot.Text.empty()) {
    AddLine(hint, LangText("str8"));
    AddLine(hint, texts.Loot.Text);
  }
}

}  // namespace

std::string TrapEffect(int trapKind) {
  if (trapKind < 0 || trapKind >= static_cast<int>(TrapEffects.size()))
    return {};
  return TrapEffects[static_cast<std::size_t>(trapKind)];
}

bool OnShownMap(const TMapStore& store, const TPlayerSpot& player) {
  const TActiveMap active = store.ActiveMap();
  if (player.Kind != active.Kind)
    return false;
  const int numbers[] = {player.LabNo, player.CastleNo, player.ForestNo};
  if (numbers[active.Kind] != active.Index)
    return false;
  if (active.Kind != mkForest && player.Level != store.ShownLevel)
    return false;
  return IsMapCell(active.Kind, player.X, player.Y);
}

std::string CellHint(const TMapStore& store, int x, int y, std::span<const TPlayerSpot> players) {
  std::string hint = std::to_string(x) + "x" + std::to_string(y);
  const int level = store.MapKind == mkForest ? 0 : store.ShownLevel;
  if (!IsMapCell(store.MapKind, x, y) || level < 0 || level >= kLevelCount)
    return hint;
  const TMapCell& cell = store.CellAt(level, x, y);
  if (cell.Exit != 0)
    AddLine(hint, LangText("str1"));
  if (cell.WayUp != 0)
    AddLine(hint, LangText("str2"));
  if (cell.WayDown != 0)
    AddLine(hint, LangText("str3"));
  if (cell.Trap != 0) {
    // A trap the game gave no kind for (a merged forest cell) shows no effect.
    const std::string effect = TrapEffect(cell.TrapKind);
    AddLine(hint, effect.empty() ? LangText("str4") : LangText("str4") + " " + effect);
  }
  if (cell.Flag != 0)
    AddLine(hint, LangText("str32"));
  for (const TPlayerSpot& player : players) {
    if (player.Level == store.ShownLevel && player.LabNo == store.LabIndex && player.X == x &&
        player.Y == y) {
      AddLine(hint, LangText("str5") + player.Nick);
    }
  }
  for (const TMarker& marker :
       store.MarkersOf(store.MapKind, store.SelectedIndex(store.MapKind)).Items) {
    if (marker.Level == store.ShownLevel && marker.X == x && marker.Y == y) {
      AddLine(hint, LangText("str6") + marker.Text);
    }
  }
  AddTexts(hint, store.TextsAt(level, x, y));
  return hint;
}

bool TCellHintTracker::Enter(TMapKind kind, int x, int y) {
  if (!IsMapCell(kind, x, y))
    return false;
  const bool entered = x != HintX || y != HintY;
  HintX = x;
  HintY = y;
  return entered;
}

}  // namespace kronvel
