#pragma once

#include <cstdint>
#include <random>

#include "map/TMapStore.h"

namespace kronvel::demogame {

// The one source of chance of a generated world. The draws are plain
// arithmetic on the engine's numbers, so a seed gives the same world with
// every standard library.
class TSeedRandom {
 public:
  explicit TSeedRandom(std::uint32_t seed) : Engine(seed) {}

  int Below(int count) { return static_cast<int>(Engine() % static_cast<std::uint32_t>(count)); }
  bool Chance(int percent) { return Below(100) < percent; }

 private:
  std::mt19937 Engine;
};

// Writes every playable cell of one level: walls, passages and doors, with
// the two faces of each wall alike. The carved paths use passages and doors
// the player can open, so every cell of the level can be reached; the extra
// openings that make loops may be locked doors. Every cell gets Known 1 and
// no ways, exits, traps or flags.
void CarveLevel(TMapStore& store, TMapKind kind, int map, int level, TSeedRandom& random);

// Sets one side of a cell and the facing side of its neighbour.
enum class TSide { Top, Right, Bottom, Left };
void SetSide(TMapStore& store, TMapKind kind, int map, int level, int x, int y, TSide side,
             TWallKind wall);

}  // namespace kronvel::demogame
