/*
 * Checks the comparisons that decide which map cells are worth sending to the server and whether
 * the server has taken them in. KnowsMoreThan and HoldsAllItTells compare two single cells.
 * CellsTheServerLacks compares the own store with a whole-map reply, and KnownPlaces lists the
 * known cells of one map. The cell tests are tables whose rows alter two equal blank cells and
 * state the expected answer.
 */
#include "net/CellUpload.h"

#include <gtest/gtest.h>

#include "map/MapServerRecords.h"
#include "net/MapPackets.h"

namespace kronvel {
namespace {

TEST(CellUpload, AMapKnowsMoreOfACellWhereTheOtherHasNothingInItsPlace) {
  struct TRow {
    const char* Name;
    // A plain function pointer is enough, because the lambdas in the rows capture nothing and
    // convert to one.
    void (*Own)(TMapCell&);
    void (*Server)(TMapCell&);
    bool More;
  };
  auto none = [](TMapCell&) {};
  // More means telling something where the server has nothing. Known facts that merely differ,
  // such as a wall against a red door, do not count, and neither does what the server alone knows.
  // kTrapKindForestBlank counts as nothing on either side, so trap kind 3 over it is more.
  const TRow rows[] = {
      {"blank both", none, none, false},
      {"known", [](TMapCell& c) { c.Known = 1; }, none, true},
      {"known both", [](TMapCell& c) { c.Known = 1; }, [](TMapCell& c) { c.Known = 1; }, false},
      {"known on the server only", none, [](TMapCell& c) { c.Known = 1; }, false},
      {"a side", [](TMapCell& c) { c.Left = wkPassage; }, none, true},
      {"a side both know otherwise", [](TMapCell& c) { c.Left = wkWall; },
       [](TMapCell& c) { c.Left = wkRedDoor; }, false},
      {"a side the server knows", none, [](TMapCell& c) { c.Top = wkWall; }, false},
      {"way up", [](TMapCell& c) { c.WayUp = 1; }, none, true},
      {"way down", [](TMapCell& c) { c.WayDown = 1; }, none, true},
      {"exit", [](TMapCell& c) { c.Exit = 1; }, none, true},
      {"trap", [](TMapCell& c) { c.Trap = 1; }, none, true},
      {"flag", [](TMapCell& c) { c.Flag = 1; }, none, true},
      {"trap kind", [](TMapCell& c) { c.TrapKind = 3; }, none, true},
      {"trap kind over a forest's blank", [](TMapCell& c) { c.TrapKind = 3; },
       [](TMapCell& c) { c.TrapKind = kTrapKindForestBlank; }, true},
      {"a forest's blank trap kind", [](TMapCell& c) { c.TrapKind = kTrapKindForestBlank; }, none,
       false},
      {"trap kinds both know otherwise", [](TMapCell& c) { c.TrapKind = 3; },
       [](TMapCell& c) { c.TrapKind = 1; }, false},
  };
  for (const TRow& row : rows) {
    TMapCell own = TMapStore::BlankCell(mkCastle, 5, 5);
    // Copied before the row's changes, so the cells differ only in what the row sets. Any other
    // starting difference could decide the answer.
    TMapCell server = own;
    row.Own(own);
    row.Server(server);
    EXPECT_EQ(KnowsMoreThan(own, server), row.More) << row.Name;
  }
}

TEST(CellUpload, TheCellsTheServerLacksAreThoseOfTheRepliedMapInItsPlayableArea) {
  auto own = TMapStore::Create();
  auto server = TMapStore::Create();
  for (const auto& [level, x, y] : {std::tuple{0, 1, 1}, {0, 30, 30}, {9, 30, 1}, {4, 7, 8}})
    own->CellAt(mkLabyrinth, 2, level, x, y).Known = 1;
  server->CellAt(mkLabyrinth, 2, 4, 7, 8).Known = 1;                 // both know it
  // CellAt at 30, 30 is a playable place while the raw slot [30][30] is not, so the array is not
  // numbered like CellAt. The slot has to be written directly.
  own->LevelSets(mkLabyrinth)[2].Levels[3].Cells[30][30].Known = 1;  // outside the playable area
  own->CellAt(mkLabyrinth, 1, 0, 2, 2).Known = 1;                    // another labyrinth
  const std::vector<std::uint8_t> reply = BuildWholeMapBody(*server, mkLabyrinth, 2);
  // The call names no kind or number, so the map must come from the reply itself. Of the four
  // places set in labyrinth 2, the one on level 4 drops out because the server knows it too.
  EXPECT_EQ(
      CellsTheServerLacks(*own, reply.data(), reply.size()),
      (std::vector<TMapPlace>{
          {mkLabyrinth, 2, 0, 1, 1}, {mkLabyrinth, 2, 0, 30, 30}, {mkLabyrinth, 2, 9, 30, 1}}));

  // Exit alone is enough here, without Known, since any fact the server lacks makes the cell worth
  // sending. KnownPlaces below goes by Known and would skip such a cell.
  own->CellAt(mkForest, 7, 0, 100, 100).Exit = 1;
  const std::vector<std::uint8_t> forest = BuildWholeMapBody(*server, mkForest, 7);
  EXPECT_EQ(CellsTheServerLacks(*own, forest.data(), forest.size()),
            (std::vector<TMapPlace>{{mkForest, 7, 0, 100, 100}}));
  // A reply cut short, or not a map at all, asks for nothing.
  EXPECT_TRUE(CellsTheServerLacks(*own, forest.data(), forest.size() / 2).empty());
  const std::uint8_t junk[] = {1, 2, 3, 4, 5, 6};
  EXPECT_TRUE(CellsTheServerLacks(*own, junk, sizeof junk).empty());
}

TEST(CellUpload, AServerCellHoldsAToldCellWhenItHasEverythingTheToldOneTells) {
  struct TRow {
    const char* Name;
    void (*Held)(TMapCell&);
    void (*Told)(TMapCell&);
    bool Holds;
  };
  auto none = [](TMapCell&) {};
  // This is not the reverse of KnowsMoreThan: a wall against a red door is false in both, as
  // neither cell has more and yet the told side is not held. Extra facts on the server do no harm,
  // and an unknown side or a forest's blank trap kind tells nothing that could be missing.
  const TRow rows[] = {
      {"blank both", none, none, true},
      {"known", none, [](TMapCell& c) { c.Known = 1; }, false},
      {"known both", [](TMapCell& c) { c.Known = 1; }, [](TMapCell& c) { c.Known = 1; }, true},
      {"more on the server", [](TMapCell& c) { c.Exit = c.Trap = 1; }, none, true},
      {"the same side", [](TMapCell& c) { c.Left = wkWall; }, [](TMapCell& c) { c.Left = wkWall; },
       true},
      {"a side told otherwise", [](TMapCell& c) { c.Left = wkWall; },
       [](TMapCell& c) { c.Left = wkRedDoor; }, false},
      {"a side the server does not know", none, [](TMapCell& c) { c.Bottom = wkPassage; }, false},
      {"an unknown side told", [](TMapCell& c) { c.Top = wkWall; },
       [](TMapCell& c) { c.Top = wkUnknown; }, true},
      {"way up", none, [](TMapCell& c) { c.WayUp = 1; }, false},
      {"way down", none, [](TMapCell& c) { c.WayDown = 1; }, false},
      {"flag", none, [](TMapCell& c) { c.Flag = 1; }, false},
      {"trap kind told otherwise", [](TMapCell& c) { c.TrapKind = 1; },
       [](TMapCell& c) { c.TrapKind = 3; }, false},
      {"the same trap kind", [](TMapCell& c) { c.TrapKind = 3; },
       [](TMapCell& c) { c.TrapKind = 3; }, true},
      {"a forest's blank trap kind tells none", [](TMapCell& c) { c.TrapKind = 3; },
       [](TMapCell& c) { c.TrapKind = kTrapKindForestBlank; }, true},
  };
  for (const TRow& row : rows) {
    TMapCell held = TMapStore::BlankCell(mkCastle, 5, 5);
    TMapCell told = held;
    row.Held(held);
    row.Told(told);
    EXPECT_EQ(HoldsAllItTells(held, told), row.Holds) << row.Name;
    // What the server keeps of a told cell always holds it.
    auto store = TMapStore::Create();
    store->CellAt(mkCastle, 1, 2, 5, 5) = held;
    // Merges the told cell into a fresh store that has the row's held cell at the same place.
    // Where held has a wall and told a red door, the wall cannot stay, or the check below would
    // fail.
    const TMapCell& kept = MergeToldCell(*store, {mkCastle, 1, 2, 5, 5, told});
    EXPECT_TRUE(HoldsAllItTells(kept, told)) << row.Name;
  }
}

TEST(CellUpload, TheKnownPlacesAreTheKnownCellsOfTheMapInItsPlayableArea) {
  auto store = TMapStore::Create();
  for (const auto& [level, x, y] : {std::tuple{0, 1, 1}, {0, 30, 30}, {9, 30, 1}, {4, 7, 8}})
    store->CellAt(mkLabyrinth, 2, level, x, y).Known = 1;
  store->LevelSets(mkLabyrinth)[2].Levels[3].Cells[30][30].Known = 1;  // outside the playable area
  store->CellAt(mkLabyrinth, 1, 0, 2, 2).Known = 1;                    // another labyrinth
  store->CellAt(mkLabyrinth, 2, 5, 3, 3).Exit = 1;                     // not known
  // The order counts in this comparison. The places were set with level 9 before level 4, but are
  // expected by rising level.
  EXPECT_EQ(KnownPlaces(*store, mkLabyrinth, 2),
            (std::vector<TMapPlace>{{mkLabyrinth, 2, 0, 1, 1},
                                    {mkLabyrinth, 2, 0, 30, 30},
                                    {mkLabyrinth, 2, 4, 7, 8},
                                    {mkLabyrinth, 2, 9, 30, 1}}));
  store->CellAt(mkForest, 7, 0, 100, 100).Known = 1;
  EXPECT_EQ(KnownPlaces(*store, mkForest, 7), (std::vector<TMapPlace>{{mkForest, 7, 0, 100, 100}}));
  // A map with no known cell gives an empty list, even though the next forest has one.
  EXPECT_TRUE(KnownPlaces(*store, mkForest, 6).empty());
}

}  // namespace
}  // namespace kronvel
