/*
 * Makes a whole game world from one seed and afterwards looks cells up in it. Generation goes map
 * by map: the levels are carved, then ways and exits set, then traps and flags, then loot and
 * mobs, with later steps relying on the marks of earlier ones. One generator runs through it all,
 * so a change in the number or order of draws changes what follows. Loot and mobs live in flat
 * lists, and tables keyed by cell hold the indexes into them.
 */
#include "demogame/TDemoWorld.h"

#include <array>
#include <filesystem>

#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "demogame/LevelCarver.h"
#include "demogame/ShippedMobs.h"
#include "map/MapFile.h"
#include "pages/MobList.h"

namespace kronvel::demogame {
namespace {

// The chest comes last: the entrance's loot is drawn from the others.
constexpr std::array<const char*, 6> kLootNames = {"Кристалл жизни", "Эликсир силы",
                                                   "Золотая монета", "Свиток телепорта",
                                                   "Руда мифрила",   "Сундук с добром"};

// Map, Level, X and Y get eight bits each and must stay below 256, or two cells could share a key.
// Kind 1, map 2, level 3 and cell (4, 5) give 0x102030405.
std::uint64_t PlaceKey(const TCellPlace& place) {
  return (static_cast<std::uint64_t>(place.Kind) << 32) |
         (static_cast<std::uint64_t>(place.Map) << 24) |
         (static_cast<std::uint64_t>(place.Level) << 16) |
         (static_cast<std::uint64_t>(place.X) << 8) | static_cast<std::uint64_t>(place.Y);
}

TCellPlace RandomPlace(TMapKind kind, int map, int level, TSeedRandom& random) {
  const int size = TMapStore::MapSize(kind);
  // The braces fix the order of the two draws, column before row. As arguments of a function call
  // they could be drawn in either order, and a seed would depend on the compiler.
  return {kind, map, level, 1 + random.Below(size), 1 + random.Below(size)};
}

bool HasWayOrExit(const TMapCell& cell) {
  return cell.WayUp != 0 || cell.WayDown != 0 || cell.Exit != 0;
}

const std::vector<int> kNothing;

}  // namespace

bool IsLockedDoor(TWallKind wall) {
  return wall == wkIronDoor || wall == wkGoldDoor;
}

bool IsPassable(TWallKind wall) {
  return wall != wkWall && wall != wkUnknown && wall != wkMithrilDoor && !IsLockedDoor(wall);
}

const std::vector<std::string>& TDemoWorld::MobNames() {
  // Built once, at the first call. The list must not end up empty: AddMob draws an index as a
  // remainder by its size, and a size of 0 would divide by zero.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> listed;
    for (std::string& name : MobListFromText(Cp1251ToUtf8(ShippedMobFileBytes())).Items) {
      if (!name.empty())
        listed.push_back(std::move(name));
    }
    return listed;
  }();
  return names;
}

TDemoWorld::TDemoWorld() : Store(TMapStore::Create()) {}

std::unique_ptr<TDemoWorld> TDemoWorld::Generate(std::uint32_t seed) {
  std::unique_ptr<TDemoWorld> world(new TDemoWorld());
  TSeedRandom random(seed);
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    for (int map = 0; map < TMapStore::MapCount(kind); ++map)
      world->Populate(kind, map, random);
  }
  return world;
}

const TMapCell& TDemoWorld::CellAt(const TCellPlace& place) const {
  return Store->CellAt(place.Kind, place.Map, place.Level, place.X, place.Y);
}

TCellPlace TDemoWorld::Entrance(TMapKind kind, int map) const {
  // Entrances is filled in the order of Generate: castle 1 is at kLabCount + 1, forest 0 at
  // kLabCount + kCastleCount. The caller must pass a map that exists.
  std::size_t index = static_cast<std::size_t>(map);
  if (kind != mkLabyrinth)
    index += kLabCount;
  if (kind == mkForest)
    index += kCastleCount;
  return Entrances[index];
}

const std::vector<int>& TDemoWorld::LootAt(const TCellPlace& place) const {
  const auto found = LootByCell.find(PlaceKey(place));
  return found == LootByCell.end() ? kNothing : found->second;
}

const std::vector<int>& TDemoWorld::MobsAt(const TCellPlace& place) const {
  const auto found = MobsByCell.find(PlaceKey(place));
  return found == MobsByCell.end() ? kNothing : found->second;
}

void TDemoWorld::Populate(TMapKind kind, int map, TSeedRandom& random) {
  // The levels are all carved before a stair is set, because a stair also marks the level below
  // and carving wipes a cell's marks.
  for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
    CarveLevel(*Store, kind, map, level, random);
  }
  PlaceStairsAndExits(kind, map, random);
  PlaceTrapsAndFlags(kind, map, random);
  PlaceLootAndMobs(kind, map, random);
}

void TDemoWorld::PlaceStairsAndExits(TMapKind kind, int map, TSeedRandom& random) {
  const TCellPlace entrance = RandomPlace(kind, map, 0, random);
  Entrances.push_back(entrance);
  Store->CellAt(kind, map, 0, entrance.X, entrance.Y).Exit = 1;
  const int levels = TMapStore::LevelCount(kind);
  // Every further level has a way out of its own; a forest has three exits.
  const int extraExits = kind == mkForest ? 2 : levels - 1;
  for (int exit = 0; exit < extraExits; ++exit) {
    const TCellPlace place = RandomPlace(kind, map, kind == mkForest ? 0 : exit + 1, random);
    Store->CellAt(kind, map, place.Level, place.X, place.Y).Exit = 1;
  }
  // Two descents from each level to the one below; the cell below has the way up.
  for (int level = 0; level + 1 < levels; ++level) {
    for (int placed = 0; placed < 2;) {
      const TCellPlace place = RandomPlace(kind, map, level, random);
      TMapCell& cell = Store->CellAt(kind, map, level, place.X, place.Y);
      // The draw is repeated until two cells fit, so the level needs that many without a way or
      // exit. Since the levels are taken from 0 on, the ways up into a level are set before its
      // own descents are drawn, and no cell gets both.
      if (HasWayOrExit(cell))
        continue;
      cell.WayDown = 1;
      Store->CellAt(kind, map, level + 1, place.X, place.Y).WayUp = 1;
      ++placed;
    }
  }
}

void TDemoWorld::PlaceTrapsAndFlags(TMapKind kind, int map, TSeedRandom& random) {
  // The pages show traps only in labyrinths and castles, flags only in castles.
  if (kind == mkForest)
    return;
  const int size = TMapStore::MapSize(kind);
  for (int level = 0; level < kLevelCount; ++level) {
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        TMapCell& cell = Store->CellAt(kind, map, level, x, y);
        if (HasWayOrExit(cell))
          continue;
        // A flag is drawn only where the trap draw failed, so no cell has both: 2 percent of the
        // remaining 97 is about 1.9 percent of a castle's free cells.
        if (random.Chance(3)) {
          cell.Trap = 1;
          cell.TrapKind =
              static_cast<std::uint8_t>(random.Below(static_cast<int>(TTrapNames.size())));
        } else if (kind == mkCastle && random.Chance(2)) {
          cell.Flag = 1;
        }
      }
    }
  }
}

void TDemoWorld::PlaceLootAndMobs(TMapKind kind, int map, TSeedRandom& random) {
  // PlaceStairsAndExits has just added this map's entrance as the last one. It gets one loot and
  // one mob for certain, and the loop skips it so that it gets no more.
  const TCellPlace entrance = Entrances.back();
  AddLoot(entrance, random, false);
  AddMob(entrance, random);
  const int size = TMapStore::MapSize(kind);
  for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        const TCellPlace place{kind, map, level, x, y};
        if (place == entrance)
          continue;
        if (random.Chance(5))
          AddLoot(place, random, true);
        // Of 1000 cells about 50 get a mob, and about 15 of those a second one.
        if (random.Chance(5)) {
          AddMob(place, random);
          if (random.Chance(30))
            AddMob(place, random);
        }
      }
    }
  }
}

void TDemoWorld::AddLoot(const TCellPlace& place, TSeedRandom& random, bool chestAllowed) {
  const int choices = static_cast<int>(kLootNames.size()) - (chestAllowed ? 0 : 1);
  const std::string name = kLootNames[static_cast<std::size_t>(random.Below(choices))];
  const int amount = 1 + random.Below(5);
  // The size before the new item is added is that item's index, so this line must come before the
  // push_back into LootItems.
  LootByCell[PlaceKey(place)].push_back(static_cast<int>(LootItems.size()));
  LootItems.push_back({place, "(" + std::to_string(amount) + ") " + name});
}

void TDemoWorld::AddMob(const TCellPlace& place, TSeedRandom& random) {
  const std::vector<std::string>& names = MobNames();
  MobsByCell[PlaceKey(place)].push_back(static_cast<int>(MobEntries.size()));
  MobEntries.push_back(
      {place, names[static_cast<std::size_t>(random.Below(static_cast<int>(names.size())))]});
}

TStatus TDemoWorld::DumpTruth(const std::string& folder) const {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error)
    return TError{"Cannot create the folder \"" + folder + "\": " + error.message()};
  const std::filesystem::path base(folder);
  const std::array<std::pair<TMapKind, const char*>, 3> files = {
      {{mkLabyrinth, kLabyrinthFile}, {mkCastle, kCastleFile}, {mkForest, kForestFile}}};
  for (const auto& [kind, name] : files) {
    TStatus written = WriteMapFile(*Store, kind, (base / name).string());
    if (!written)
      return written;
  }
  std::string mobs;
  // One name to a line, turned back from UTF-8 into Windows-1251. The empty entries that MobNames
  // drops are not written.
  for (const std::string& name : MobNames())
    mobs += Utf8ToCp1251(name) + "\r\n";
  return WriteFileAtomically((base / kMobFile).string(), mobs);
}

}  // namespace kronvel::demogame
