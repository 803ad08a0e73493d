/*
 * Runs one page through the map store and gathers what the window has to refresh. The reading
 * changes the store through the door and fills a grid list; when that leaves the player in the
 * maze, the list becomes a cell, which is written at the player's place and passed on to the
 * levels above and below. The order matters: each step takes InMaze, the player's position and the
 * marks from the store as the steps before left them.
 */
#include "pages/PageUpdate.h"

#include <variant>

#include "map/CellUpdate.h"
#include "pages/Neighbourhood.h"
#include "pages/PageReader.h"
#include "pages/WallMismatch.h"

namespace kronvel {
namespace {

// An unchanged cell is neither listed nor repainted, so Written can be empty although CellWritten
// is true.
void Write(TMapDoor& door, TPageUpdateResult& result, int level, int x, int y,
           const TMapCell& cell) {
  const TChangeSet written = door.Apply(TPageCellWritten{level, x, y, cell});
  if (!written.Changed)
    return;
  result.Written.push_back({level, x, y});
  result.RepaintGrid = result.RepaintGrid || written.ShownLevel;
}

// A way down is a way up seen from the level below, and the other way round.
void PropagateLevels(TMapDoor& door, TPageUpdateResult& result, const TMapCell& cell) {
  const TMapStore& store = door.Store();
  const int level = store.PlayerLevel;
  const int x = store.PlayerX;
  const int y = store.PlayerY;
  // Level numbers grow downwards: a way down at level 2 sets WayUp at the same x and y on level 3,
  // on a copy that keeps the rest of that cell. A 0 carries nothing and clears no mark there.
  if (cell.WayDown == 1 && level + 1 <= kLevelCount - 1) {
    TMapCell below = store.CellAt(level + 1, x, y);
    below.WayUp = 1;
    Write(door, result, level + 1, x, y, below);
  }
  if (cell.WayUp == 1 && level - 1 >= 0) {
    TMapCell above = store.CellAt(level - 1, x, y);
    above.WayDown = 1;
    Write(door, result, level - 1, x, y, above);
  }
}

// Writes the player's cell; false when it lies outside the map. A cell
// that was as the page shows it counts as written too: what it says goes on
// to the levels above and below all the same.
bool WritePlayerCell(TMapDoor& door, TPageUpdateResult& result, TMapCell cell) {
  const TMapStore& store = door.Store();
  const int level = store.PlayerLevel;
  const int x = store.PlayerX;
  const int y = store.PlayerY;
  if (!TMapStore::InBounds(store.MapKind, level, x, y))
    return false;
  const TMapCell& stored = store.CellAt(level, x, y);
  // The comparison needs the walls known before this page, so it comes ahead of the write.
  if (stored.Known != 0)
    result.WallsContradictMap = WallsContradict(stored, cell);
  // Without these three lines the write would replace the trap and flag marks the store holds.
  cell.Trap = stored.Trap;
  cell.TrapKind = stored.TrapKind;
  cell.Flag = stored.Flag;
  Write(door, result, level, x, y, cell);
  result.PlayerCell = TCellPlace{level, x, y};
  return true;
}

}  // namespace

TPageUpdateInput PageUpdateInputOf(const TPageSnapshot& snapshot, bool externalMode,
                                   const TGridRange& grid) {
  // The input only points at the snapshot's document, so the snapshot must outlive it.
  return TPageUpdateInput{snapshot.Busy, externalMode, &snapshot.Document, grid};
}

TPageUpdateResult PageUpdate(TMapStore& store, const TPageState& state,
                             const TPageUpdateInput& input) {
  TStoreDoor door(store);
  return PageUpdate(door, state, input);
}

TPageUpdateResult PageUpdate(TMapDoor& door, const TPageState& state,
                             const TPageUpdateInput& input) {
  TPageUpdateResult result;
  if (input.Busy)
    return result;
  result.Ran = true;
  const TMapStore& store = door.Store();
  std::vector<std::string> gridList;
  TPageReadEffects effects;
  TPageReading reading{door, state.MobList, gridList, effects};
  std::optional<TPageError> error;
  if (input.ExternalMode) {
    error = ReadExternalPage(reading, input.Document);
  } else if (input.Document != nullptr) {
    error = ReadLabyrinthPage(reading, *input.Document);
  } else {
    door.Apply(TPageStateChanged{.InMaze = std::uint8_t{0}});
  }
  // Taken over before the error check, so effects reported ahead of an error still reach the
  // window.
  result.ShownLevelChanged = effects.ShownLevelChanged;
  result.StaminaPanel = effects.StaminaPanel;
  if (error) {
    result.Error = std::move(error);
    return result;
  }
  if (store.InMaze == 1) {
    TNeighbourhood neighbourhood = NeighbourhoodReader(gridList);
    if (auto* failure = std::get_if<TPageError>(&neighbourhood)) {
      result.Error = std::move(*failure);
      return result;
    }
    if (const TMapCell* cell = std::get_if<TMapCell>(&neighbourhood)) {
      result.CellWritten = WritePlayerCell(door, result, *cell);
      if (result.CellWritten && store.MapKind != mkForest)
        PropagateLevels(door, result, *cell);
    }
  }
  if (!result.Written.empty())
    result.Display = PositionDisplay(store);
  result.Scroll = FollowPlayer(input.Grid, store.PlayerX, store.PlayerY);
  return result;
}

}  // namespace kronvel
