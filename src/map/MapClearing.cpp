/*
 * Empties parts of the map store and turns a chosen kind or typed level into the store's values.
 * The four clearing functions at the end differ in scope, a whole kind or the active map at the
 * player's level, and in depth, visits alone or known state and texts as well. Both scopes end in
 * ClearLevel, which works cell by cell.
 */
#include "map/MapClearing.h"

#include <charconv>

#include "core/TextTools.h"

namespace kronvel {
namespace {

// A part never written is blank already: it is left untouched.
void ClearLevel(TMapStore& store, TMapKind kind, int map, int level, bool explored) {
  const int size = TMapStore::MapSize(kind);
  const bool visits = store.HoldsVisits(kind);
  const bool cells = explored && store.HoldsCells(kind);
  const bool clearTexts = explored && store.HoldsTexts(kind, map);
  // Map cells count from 1; 0 and size + 1 are the rulers GridSideOf adds.
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      if (visits)
        store.VisitAt(kind, map, level, x, y) = 0;
      if (cells)
        store.CellAt(kind, map, level, x, y).Known = 0;
      if (!clearTexts)
        continue;
      TCellTexts texts = store.LutAt(kind, map, level, x, y);
      texts.Loot = TLut{};
      if (texts.Mob != nullptr)
        *texts.Mob = TLut{};
    }
  }
}

void ClearKind(TMapStore& store, TMapKind kind, bool explored) {
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
      ClearLevel(store, kind, map, level, explored);
    }
  }
}

void ClearPlayerLevel(TMapStore& store, bool explored) {
  const TActiveMap active = store.ActiveMap();
  // A forest is cleared at level 0 whatever PlayerLevel holds; for the other kinds a level outside
  // 0..9 clears nothing.
  if (active.Kind == mkForest) {
    ClearLevel(store, active.Kind, active.Index, 0, explored);
  } else if (store.PlayerLevel >= 0 && store.PlayerLevel < kLevelCount) {
    ClearLevel(store, active.Kind, active.Index, store.PlayerLevel, explored);
  }
}

}  // namespace

int GridSideOf(TMapKind kind) {
  return TMapStore::MapSize(kind) + 2;
}

void SelectMapKind(TMapStore& store, TMapKind kind) {
  store.MapKind = kind;
  if (kind == mkForest) {
    store.PlayerLevel = 0;
    store.ShownLevel = 0;
  }
}

int LevelFromText(std::string_view text, int currentLevel) {
  text = TrimmedOf(text, " ");
  // from_chars accepts a minus but no plus, so the plus has to go first.
  if (!text.empty() && text.front() == '+')
    text.remove_prefix(1);
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // On overflow from_chars still moves end past the last digit, so an overlong number passes this
  // test, while "3a" stops at the "a" and keeps the current level.
  if (text.empty() || error == std::errc::invalid_argument || end != text.data() + text.size()) {
    return currentLevel;
  }
  // Too large to hold is still a number beyond the last level.
  if (error == std::errc::result_out_of_range)
    return text.front() == '-' ? 0 : kLevelCount - 1;
  if (value < 0)
    return 0;
  if (value >= kLevelCount)
    return kLevelCount - 1;
  return static_cast<int>(value);
}

void ClearAllVisits(TMapStore& store, TMapKind kind) {
  ClearKind(store, kind, false);
}
void ClearLevelVisits(TMapStore& store) {
  ClearPlayerLevel(store, false);
}
void ClearAllExplored(TMapStore& store, TMapKind kind) {
  ClearKind(store, kind, true);
}
void ClearLevelExplored(TMapStore& store) {
  ClearPlayerLevel(store, true);
}

}  // namespace kronvel
