// The queue search against the generation-by-generation wave on many random
// maps: the same answer and the same distances; the same route point for
// point wherever the plain walk back's route is sound, and a sound shortest
// route wherever it is not.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "LiteralFindTrack.h"
#include "RouteTestMaps.h"
#include "route/TRouteFinder.h"

namespace kronvel {
namespace {

constexpr TWallKind kDoors[] = {wkRedDoor,    wkGreenDoor, wkBlueDoor, wkWhiteDoor,
                                wkSimpleDoor, wkIronDoor,  wkGoldDoor, wkMithrilDoor};

// How one random map is drawn: shares of walls, doors and unknown sides
// (the rest are passages) and of trap cells.
struct TMapRecipe {
  double Wall;
  double Door;
  double Unknown;
  double Trap;
};

class TRandomMaps {
 public:
  explicit TRandomMaps(unsigned seed) : Random(seed) {}

  double Chance() { return std::uniform_real_distribution<double>(0, 1)(Random); }
  int Between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(Random); }

  TMapRecipe Recipe() {
    const double traps[] = {0.0, 0.03, 0.15};
    return {Chance() * 0.45, Chance() * 0.3, Chance() * 0.25, traps[Between(0, 2)]};
  }

  TWallKind Side(const TMapRecipe& recipe) {
    const double roll = Chance();
    if (roll < recipe.Wall)
      return wkWall;
    if (roll < recipe.Wall + recipe.Door)
      return kDoors[Between(0, 7)];
    if (roll < recipe.Wall + recipe.Door + recipe.Unknown)
      return wkUnknown;
    return wkPassage;
  }

  // Fills one level. Labyrinth maps do not copy an unknown side onto the
  // neighbour, so there the two cells of a pair may disagree.
  void Fill(TMapStore& store, int level, const TMapRecipe& recipe) {
    const TMapKind kind = store.MapKind;
    const int map = store.SelectedIndex(kind);
    const int size = TMapStore::MapSize(kind);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        TMapCell& cell = store.CellAt(kind, map, level, x, y);
        cell = TMapStore::BlankCell(kind, x, y);
        cell.Trap = Chance() < recipe.Trap ? 1 : 0;
      }
    }
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y) {
        for (int direction : {2, 3}) {
          if ((direction == 2 && x == size) || (direction == 3 && y == size))
            continue;
          const TWallKind side = Side(recipe);
          testing::SetSide(store, level, x, y, direction, side);
          if (kind == mkLabyrinth && side == wkUnknown) {
            // One of the two cells knows the side after all.
            const int nx = direction == 2 ? x + 1 : x;
            const int ny = direction == 3 ? y + 1 : y;
            if (Chance() < 0.5) {
              testing::SetSide(store, level, nx, ny, 3 - direction, Side(recipe), false);
            } else {
              testing::SetSide(store, level, x, y, direction, Side(recipe), false);
            }
          }
        }
      }
    }
  }

  TGridCell Cell(TMapKind kind) {
    const int size = TMapStore::MapSize(kind);
    if (Chance() < 0.03) {
      // Beyond the searched cells: a labyrinth's unused columns, the rulers,
      // or nothing at all.
      const int outside[] = {kind == mkLabyrinth ? Between(31, 40) : size + 1, 0, -1};
      return Chance() < 0.5 ? TGridCell{outside[Between(0, 2)], Between(1, size)}
                            : TGridCell{Between(1, size), outside[Between(0, 2)]};
    }
    return {Between(1, size), Between(1, size)};
  }

 private:
  std::mt19937 Random;
};

std::string Describe(TMapKind kind, int round, TGridCell start, TGridCell finish, bool passDoors,
                     bool passTraps) {
  return "kind " + std::to_string(kind) + " round " + std::to_string(round) + " start " +
         std::to_string(start.X) + "," + std::to_string(start.Y) + " finish " +
         std::to_string(finish.X) + "," + std::to_string(finish.Y) + " doors " +
         std::to_string(passDoors) + " traps " + std::to_string(passTraps);
}

// The distances must agree wherever either search says the cell is nearer
// than the finish; without a route, everywhere.
void ExpectSameWave(const TRouteFinder& finder, const testing::TLiteralFindTrack& literal,
                    TMapKind kind, bool found, TGridCell finish) {
  const int size = TMapStore::MapSize(kind);
  const std::int32_t nearer = found ? literal.WaveAt(kind, finish.X, finish.Y) - 1 : -1;
  int mismatches = 0;
  for (int x = 1; x <= size; ++x) {
    for (int y = 1; y <= size; ++y) {
      const std::int32_t expected = literal.WaveAt(kind, x, y);
      const std::int32_t actual = finder.WaveAt(x, y);
      const bool compared = !found || expected <= nearer || actual <= nearer;
      if (compared && expected != actual && ++mismatches <= 3) {
        ADD_FAILURE() << "wave at " << x << "," << y << ": " << actual << ", expected " << expected;
      }
    }
  }
}

struct TCompareStats {
  int Found = 0;
  int Lost = 0;
  int DeadEnds = 0;  // routes whose walk back found no way on before the start
  int Unsound = 0;   // plain walk back routes that are not sound
};

// The route found for a search the plain walk back did: the same route
// where that one is sound, else a sound one from the finish.
void ExpectRouteOf(const testing::TLiteralFindTrack& literal, const TTrackArray& expected,
                   const TTrackArray& route, TGridCell finish, TCompareStats& stats) {
  if (literal.IsSound(expected)) {
    ASSERT_EQ(route, expected) << RouteText(route) << " beside " << RouteText(expected);
    return;
  }
  ++stats.Unsound;
  ASSERT_FALSE(route.Points.empty());
  EXPECT_EQ(route.Points.front().X, finish.X);
  EXPECT_EQ(route.Points.front().Y, finish.Y);
  EXPECT_TRUE(literal.IsSound(route)) << RouteText(route) << " beside " << RouteText(expected);
}

void CompareOnRandomMaps(TMapKind kind, int rounds, unsigned seed, int fullyLiteralRounds,
                         TCompareStats& stats) {
  auto store = TMapStore::Create();
  store->MapKind = kind;
  TRandomMaps random(seed);
  testing::TLiteralFindTrack literal;
  TRouteFinder finder;
  for (int round = 0; round < rounds; ++round) {
    const int map = random.Between(0, TMapStore::MapCount(kind) - 1);
    store->LabIndex = store->CastleIndex = store->ForestIndex = map;
    const int level = kind == mkForest ? 0 : random.Between(0, 9);
    random.Fill(*store, level, random.Recipe());
    const TGridCell start = random.Cell(kind);
    const TGridCell finish = random.Chance() < 0.05 ? start : random.Cell(kind);
    const bool inside = TMapStore::InBounds(kind, level, start.X, start.Y) &&
                        TMapStore::InBounds(kind, level, finish.X, finish.Y);
    // Traps on the start or the finish now and then.
    if (inside && random.Chance() < 0.1)
      store->CellAt(kind, map, level, start.X, start.Y).Trap = 1;
    if (inside && random.Chance() < 0.1) {
      store->CellAt(kind, map, level, finish.X, finish.Y).Trap = 1;
    }
    literal.StopWhenIdle = round >= fullyLiteralRounds;
    finder.TrackLevel = level;
    for (const bool passDoors : {false, true}) {
      for (const bool passTraps : {false, true}) {
        SCOPED_TRACE(Describe(kind, round, start, finish, passDoors, passTraps));
        TTrackArray expected;
        const bool expectedFound = literal.FindTrack(*store, level, start.X, start.Y, finish.X,
                                                     finish.Y, passDoors, passTraps, expected);
        TTrackArray route;
        route.Append({7, 7, 7});  // emptied by the search
        const TFindResult result =
            finder.FindTrack(*store, start, finish, passDoors, passTraps, route, false);
        ASSERT_EQ(result.Found, expectedFound);
        if (expectedFound) {
          ExpectRouteOf(literal, expected, route, finish, stats);
        } else {
          ASSERT_EQ(route, expected);
        }
        if (inside)
          ExpectSameWave(finder, literal, kind, expectedFound, finish);
        if (::testing::Test::HasFailure())
          return;
        (expectedFound ? stats.Found : stats.Lost) += 1;
        const TTrackPoint last = route.Points.empty() ? TTrackPoint{} : route.Points.back();
        if (expectedFound && (last.X != start.X || last.Y != start.Y))
          ++stats.DeadEnds;
      }
    }
  }
  // The maps must give both outcomes plenty of times to mean anything.
  EXPECT_GT(stats.Found, rounds / 2);
  EXPECT_GT(stats.Lost, rounds / 2);
  // Every route found runs back to the start.
  EXPECT_EQ(stats.DeadEnds, 0);
}

// Maps whose sides are known from one cell only make plain walk backs that
// are not sound: the comparison must meet them to mean anything.
void ExpectUnsoundRoutesMet(const TCompareStats& stats) {
  EXPECT_GT(stats.Unsound, 0);
  EXPECT_LT(stats.Unsound, stats.Found);
}

// Unmirrored unknown sides: the two cells of a pair may disagree.
TEST(RouteDifferential, LabyrinthMaps) {
  TCompareStats stats;
  CompareOnRandomMaps(mkLabyrinth, 400, 11, 400, stats);
  ExpectUnsoundRoutesMet(stats);
}

TEST(RouteDifferential, CastleMaps) {
  TCompareStats stats;
  CompareOnRandomMaps(mkCastle, 200, 23, 200, stats);
}

// Forest searches without a route take the literal wave 10001 full scans of
// the map, so most rounds let it stop when a generation marks nothing.
TEST(RouteDifferential, ForestMaps) {
  TCompareStats stats;
  CompareOnRandomMaps(mkForest, 40, 37, 4, stats);
}

}  // namespace
}  // namespace kronvel
