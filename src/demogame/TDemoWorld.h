#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Result.h"
#include "map/TMapStore.h"

namespace kronvel::demogame {

class TSeedRandom;

// One cell of one map; forests have the single level 0.
struct TCellPlace {
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  int Level = 0;
  int X = 1;
  int Y = 1;

  friend bool operator==(const TCellPlace&, const TCellPlace&) = default;
};

// Something lying in a cell; its text is what the cell's pick-up link shows,
// "(amount) name".
struct TLootItem {
  TCellPlace Place;
  std::string Text;
};

struct TMobEntry {
  TCellPlace Place;
  std::string Name;
};

// The doors the player has no key for: the page shows their picture and no
// move link, and a move through them is refused.
bool IsLockedDoor(TWallKind wall);
// A side a move may cross.
bool IsPassable(TWallKind wall);

// The world of the demo game, generated from a seed: four labyrinths and four
// castles of ten levels, eight forests. Its maps are the ground truth in the
// map store's own records: sides as the pages show them, ways up and down,
// exits, traps with the kind of their picture, castle flags, and Known 1 in
// every playable cell. Loot and mobs are kept beside the maps.
class TDemoWorld {
 public:
  static std::unique_ptr<TDemoWorld> Generate(std::uint32_t seed);

  const TMapStore& Truth() const { return *Store; }
  const TMapCell& CellAt(const TCellPlace& place) const;

  // Where a player entering the map stands: a cell of level 0 with an exit.
  TCellPlace Entrance(TMapKind kind, int map) const;

  // Indexes into Loot() and Mobs() of what a cell holds, in page order. The
  // pages number them from 1: pickUp(index + 1), attackPlayer(-(index + 1)).
  const std::vector<int>& LootAt(const TCellPlace& place) const;
  const std::vector<int>& MobsAt(const TCellPlace& place) const;
  const std::vector<TLootItem>& Loot() const { return LootItems; }
  const std::vector<TMobEntry>& Mobs() const { return MobEntries; }

  // Whether a mob attacks the player who steps into its cell (once, then it
  // is beaten). Off unless asked for; it may be switched while the server
  // runs.
  void SetMobsAttack(bool attack) { MobsAttackOnStep = attack; }
  bool MobsAttack() const { return MobsAttackOnStep; }

  // Every mob name the pages can show, for the program's mob file.
  static const std::vector<std::string>& MobNames();

  // Writes the truth as three map files and the mob file into the folder,
  // creating it when needed. File names: see the constants below.
  TStatus DumpTruth(const std::string& folder) const;

  static constexpr const char* kLabyrinthFile = "labyrinth.qrx";
  static constexpr const char* kCastleFile = "castle.qrx";
  static constexpr const char* kForestFile = "forest.qrx";
  static constexpr const char* kMobFile = "mobs.txt";

 private:
  TDemoWorld();
  void Populate(TMapKind kind, int map, TSeedRandom& random);
  void PlaceStairsAndExits(TMapKind kind, int map, TSeedRandom& random);
  void PlaceTrapsAndFlags(TMapKind kind, int map, TSeedRandom& random);
  void PlaceLootAndMobs(TMapKind kind, int map, TSeedRandom& random);
  void AddLoot(const TCellPlace& place, TSeedRandom& random, bool chestAllowed);
  void AddMob(const TCellPlace& place, TSeedRandom& random);

  std::unique_ptr<TMapStore> Store;
  std::vector<TCellPlace> Entrances;  // labyrinths, castles, forests in order
  std::vector<TLootItem> LootItems;
  std::vector<TMobEntry> MobEntries;
  std::atomic<bool> MobsAttackOnStep = false;
  std::unordered_map<std::uint64_t, std::vector<int>> LootByCell;
  std::unordered_map<std::uint64_t, std::vector<int>> MobsByCell;
};

}  // namespace kronvel::demogame
