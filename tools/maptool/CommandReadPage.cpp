/*
 * Replays saved page snapshots against a map store, in the order given, and prints a JSON line for
 * the outcome of each. A last line holds the position texts, and the store is saved if -o is
 * given. The store and the page state carry over from one snapshot to the next, so the order of
 * the files affects the result.
 */
#include <iostream>
#include <nlohmann/json.hpp>

#include "TMapToolCommand.h"
#include "map/CellBlock.h"
#include "pages/MobList.h"
#include "pages/PageUpdate.h"

namespace kronvel::maptool {
namespace {

using Json = nlohmann::ordered_json;

Json TextsOf(const TLut& texts) {
  return Json{{"text", texts.Text}, {"script", texts.Script}};
}

// Describes the store as it stands after a page update, so it has to be called before the next
// snapshot is replayed. Every line has the same keys, whether or not the player's position lies on
// the map.
Json PageLine(TMapStore& store, const TPageUpdateResult& result) {
  // Json is the ordered kind: keys are printed in the order they are set here.
  Json line;
  line["inMaze"] = store.InMaze;
  line["playerLevel"] = store.PlayerLevel;
  line["playerX"] = store.PlayerX;
  line["playerY"] = store.PlayerY;
  line["positionKnown"] = store.PositionKnown;
  line["shownLevel"] = store.ShownLevel;
  line["lastPageLevel"] = store.LastPageLevel;
  line["stamina"] = store.Stamina;
  line["written"] = result.CellWritten;
  const int level = store.PlayerLevel;
  const int x = store.PlayerX;
  const int y = store.PlayerY;
  // The position comes from the replayed page and may lie outside the map, so it is checked before
  // it is used to look up a cell.
  if (TMapStore::InBounds(store.MapKind, level, x, y)) {
    std::uint8_t bytes[kCellBytes];
    WriteCellBytes(bytes, store.CellAt(level, x, y));
    // Widened to int to give a plain array of numbers.
    line["cell"] = Json(std::vector<int>(bytes, bytes + kCellBytes));
    const TCellTexts texts = store.LutAt(level, x, y);
    line["loot"] = TextsOf(texts.Loot);
    // Mob is a pointer and may be null; empty texts then stand in for it.
    line["mob"] = TextsOf(texts.Mob != nullptr ? *texts.Mob : TLut{});
  } else {
    line["cell"] = nullptr;
    line["loot"] = TextsOf(TLut{});
    line["mob"] = TextsOf(TLut{});
  }
  line["error"] = result.Error ? Json(result.Error->Message) : Json(nullptr);
  return line;
}

Json DisplayLine(const TMapStore& store) {
  const TPositionTexts texts = PositionDisplay(store);
  return Json{{"exits", texts.Exits},
              {"descents", texts.Descents},
              {"traps", texts.Traps},
              {"coords", texts.Coords},
              {"knownPercent", texts.KnownPercent}};
}

void SelectMap(TMapStore& store, TMapKind kind, int map) {
  store.SetSelectedIndex(kind, map);
}

// Page texts are UTF-8 already; a broken byte is shown, not fatal.
std::string Dumped(const Json& line) {
  // The indent of -1 keeps each object on a single line, so the output can be read line by line.
  return line.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// The whole map grid in view, as on a large screen.
TGridRange WholeGrid(TMapKind kind) {
  const int side = TMapStore::MapSize(kind) + 2;
  return TGridRange{0, 0, side, side, side, side};
}

int RunReadPage(const TArguments& arguments) {
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map", 0);
  if (map < 0 || map >= TMapStore::MapCount(kind))
    throw TUsageError{"--map is out of range"};
  if (arguments.Operands().empty())
    throw TUsageError{"no snapshot file given"};
  // Every snapshot is read and checked before the first one is replayed.
  std::vector<TPageSnapshot> snapshots;
  for (const std::string& path : arguments.Operands()) {
    auto snapshot = ReadPageSnapshotFile(path);
    if (!snapshot)
      return Refuse(snapshot.Message());
    // Snapshots keep the order of the operands, which is the order of the replay.
    snapshots.push_back(std::move(snapshot.Value()));
  }
  // Declared outside the loop because each PageUpdate works on what the earlier pages left in it.
  // The mob list is loaded into it before the first replay.
  TPageState state;
  if (const auto mobs = arguments.OptionalText("--mobs")) {
    if (!LoadMobList(*mobs, state.MobList))
      return Refuse(*mobs + ": cannot read the mob file");
  }
  const auto input = arguments.OptionalText("--in");
  auto store = input ? LoadStore(kind, *input) : BlankStore(kind);
  if (!store)
    return kExitRefused;
  // Must come before the replay: PageUpdate and PageLine are given the store but no map number.
  SelectMap(*store, kind, map);
  const bool external = arguments.Has("--external");
  for (const TPageSnapshot& snapshot : snapshots) {
    const TPageUpdateResult result =
        PageUpdate(*store, state, PageUpdateInputOf(snapshot, external, WholeGrid(kind)));
    std::cout << Dumped(PageLine(*store, result)) << '\n';
  }
  // Printed once, for the position after the last snapshot.
  std::cout << Dumped(DisplayLine(*store)) << '\n';
  // Without -o the replay changes only the store in memory, and the --in file stays as it was.
  if (const auto output = arguments.OptionalText("-o")) {
    if (!SaveStore(*store, kind, *output))
      return kExitRefused;
  }
  return kExitOk;
}

// The first list names the options that take a value, the second the bare flags, which RunReadPage
// asks for with Has.
const TCommandRegistry::TRegistration registration(
    {"read-page",
     "read-page --kind K [--map M] [--in MAPFILE] [--mobs FILE] [--external] [-o OUT] SNAPSHOT...",
     {"--kind", "--map", "--in", "--mobs", "-o"},
     {"--external"},
     RunReadPage});

}  // namespace
}  // namespace kronvel::maptool
