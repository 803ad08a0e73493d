/*
 * Checks Apply, which carries out one TMapChange on a store and a route, against the routines it
 * stands for, and checks the steps that TMapHistory keeps from it. Rows holds a table in which
 * each change is paired with a reference; one test runs both on equal stores and compares their
 * images, another records the undoable rows and takes them back and forward again. The remaining
 * tests look at refused loads, changes without effect, memory held after a reset, the repaint
 * flags and the size of an undo record.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "MapChangesFixture.h"
#include "map/CellBlock.h"
#include "map/CellUpdate.h"
#include "map/MapChanges.h"
#include "map/MapClearing.h"
#include "map/MapEditing.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"
#include "map/MapServerRecords.h"
#include "map/MapUndo.h"
#include "map/TMapHistory.h"
#include "net/MapPackets.h"

namespace kronvel {
namespace {

using test::kWholeImage;
using test::Shared;
using test::StoreImage;
using test::WalkedStore;

using TSetUp = std::function<void(TMapStore&)>;
using TReference = std::function<void(TMapStore&, TRouteEnds&)>;

// One change, and what the store's own routine does for it.
struct TChangeRow {
  const char* Name;
  TSetUp SetUp;  // run on both stores first; may be empty
  TMapChange Change;
  TReference Reference;
  bool Undoable;
};

// Not the default route, so clearing it shows. The test of changes without effect relies on the
// start being 3, 4.
constexpr TRouteEnds kRoute{3, 4, 10, 12};
const TMapCell kSeen{wkPassage, wkWall, wkRedDoor, wkPassage, 0, 1, 0, 0, 0, 0, 0};

// Seed 11 differs from the default 7, so loading or merging this store changes a walked one. It is
// built once, on the first call, and then shared by the rows, so no row may write to it.
const TMapStore& OtherStore() {
  static const std::unique_ptr<TMapStore> other = WalkedStore(11);
  return *other;
}

// MarkTrap, RemoveTrap and SetFlag hand back a write that takes effect only here; an empty
// optional means there is nothing to store.
void Write(TMapStore& store, const std::optional<TCellWrite>& write) {
  if (write)
    CellUpdate(store, write->Level, write->X, write->Y, write->Cell);
}

void WriteAll(TMapStore& store, const std::vector<TCellWrite>& writes) {
  for (const TCellWrite& write : writes)
    CellUpdate(store, write.Level, write.X, write.Y, write.Cell);
}

void Castle(TMapStore& store) {
  store.MapKind = mkCastle;
}

// The level, cell and labyrinth match TServerCellReceived{2, 4, 7, 8} in the table, where the
// labyrinth comes first; change both together.
TNetPlayer Sender() {
  TNetPlayer player;
  player.NetNick = "Гость";
  player.Level = 4;
  player.X = 7;
  player.Y = 8;
  player.LabNo = 2;
  return player;
}

// Level 2, cell 5, 9 recurs because the walk leaves the player and the shown level there. Changes
// such as TTrapMarked{5, 9} carry no level, kind or map and so depend on that state and on the
// selected map. The flag rows switch to the castles first. A new row has to change something in
// the walked store, or the comparison test fails on it.
std::vector<TChangeRow> Rows() {
  // Passed through the packed form once, so the change holds the cell as a packet would deliver
  // it, without whatever packing drops.
  const TMapCell received = UnpackCell(PackCell(kSeen));
  auto& other = const_cast<TMapStore&>(OtherStore());
  return {
      {"page cell",
       {},
       TPageCellWritten{2, 5, 9, kSeen},
       [](TMapStore& s, TRouteEnds&) { CellUpdate(s, 2, 5, 9, kSeen); },
       false},
      {"page trap",
       {},
       TPageTrapSeen{2, 5, 9, 1},
       [](TMapStore& s, TRouteEnds&) {
         s.CellAt(2, 5, 9).Trap = 1;
         s.CellAt(2, 5, 9).TrapKind = 1;
       },
       false},
      {"page flag", Castle, TPageFlagSeen{2, 5, 9},
       [](TMapStore& s, TRouteEnds&) { s.CellAt(2, 5, 9).Flag = 1; }, false},
      {"page texts",
       {},
       TPageTextsRead{2, 5, 9, TLut{"Щит", "pickUp(4)"}, std::nullopt},
       [](TMapStore& s, TRouteEnds&) {
         // The change has nullopt in place of the second text, so Mob must stay as the walk left
         // it.
         s.LutAt(2, 5, 9).Loot = {"Щит", "pickUp(4)"};
       },
       false},
      {"page state",
       {},
       TPageStateChanged{.ShownLevel = 3, .PlayerX = 6, .PositionKnown = 0},
       [](TMapStore& s, TRouteEnds&) {
         // Just these three fields may move; the ones the change does not name, such as PlayerY,
         // must keep the walked values.
         s.ShownLevel = 3;
         s.PlayerX = 6;
         s.PositionKnown = 0;
       },
       false},
      {"server cell",
       {},
       TServerCellReceived{2, 4, 7, 8, received},
       [](TMapStore& s, TRouteEnds&) {
         std::vector<TNetPlayer> players;
         const auto body = BuildUpdateCellBody(Sender(), UnpackCell(PackCell(kSeen)));
         ApplyUpdateCell(s, players, body.data(), body.size());
       },
       false},
      {"shared cell found",
       {},
       TSharedCellFound{2, 4, 7, 8, kSeen},
       [](TMapStore& s, TRouteEnds&) { MergeCellWithSides(s, mkLabyrinth, 2, 4, 7, 8, kSeen); },
       false},
      {"shared cell told",
       {},
       TSharedCellTold{{mkCastle, 1, 3, 7, 8, kSeen}},
       [](TMapStore& s, TRouteEnds&) {
         MergeToldCell(s, {mkCastle, 1, 3, 7, 8, kSeen});
       },
       false},
      {"kind selected",
       {},
       TMapKindSelected{mkForest},
       [](TMapStore& s, TRouteEnds&) { SelectMapKind(s, mkForest); },
       false},
      {"index selected",
       {},
       TMapIndexSelected{mkCastle, 3},
       [](TMapStore& s, TRouteEnds&) { s.SetSelectedIndex(mkCastle, 3); },
       false},
      {"markers emptied",
       {},
       TMarkerListsEmptied{mkLabyrinth, -1},
       [](TMapStore& s, TRouteEnds&) {
         // Index -1 in the change stands for all the labyrinths, hence the loop over each list.
         for (TLevelMarkers& markers : s.LabMarkers)
           markers = TLevelMarkers{};
       },
       false},
      {"markers of labyrinth 0 emptied",
       [](TMapStore& s) {
         // Two lists get a marker so that the row can tell emptying labyrinth 0 from emptying
         // both.
         SetMarker(s.MarkersOf(mkLabyrinth, 0), 2, 5, 9, "Первый");
         SetMarker(s.MarkersOf(mkLabyrinth, 1), 2, 5, 9, "Второй");
       },
       TMarkerListsEmptied{mkLabyrinth, 0},
       [](TMapStore& s, TRouteEnds&) { s.MarkersOf(mkLabyrinth, 0) = TLevelMarkers{}; }, false},
      {"marker set",
       {},
       TMarkerSet{2, 5, 9, "Здесь"},
       [](TMapStore& s, TRouteEnds&) { SetMarker(s.MarkersOf(), 2, 5, 9, "Здесь"); },
       true},
      {"marker deleted", [](TMapStore& s) { SetMarker(s.MarkersOf(), 2, 5, 9, "Там"); },
       TMarkerDeleted{2, 5, 9},
       [](TMapStore& s, TRouteEnds&) { DeleteMarker(s.MarkersOf(), 2, 5, 9); }, true},
      {"trap marked",
       {},
       TTrapMarked{5, 9},
       [](TMapStore& s, TRouteEnds&) { Write(s, MarkTrap(s, 5, 9)); },
       true},
      {"trap removed", [](TMapStore& s) { Write(s, MarkTrap(s, 5, 9)); }, TTrapRemoved{5, 9},
       [](TMapStore& s, TRouteEnds&) { Write(s, RemoveTrap(s, 5, 9)); }, true},
      {"descent set",
       {},
       TDescentSet{5, 9},
       [](TMapStore& s, TRouteEnds&) { WriteAll(s, SetDescent(s, 5, 9, true)); },
       true},
      {"descent removed", [](TMapStore& s) { WriteAll(s, SetDescent(s, 5, 9, true)); },
       TDescentRemoved{5, 9},
       [](TMapStore& s, TRouteEnds&) { WriteAll(s, SetDescent(s, 5, 9, false)); }, true},
      {"flag set", Castle, TFlagSet{5, 9},
       [](TMapStore& s, TRouteEnds&) { Write(s, SetFlag(s, 5, 9, true)); }, true},
      {"flag removed",
       [](TMapStore& s) {
         Castle(s);
         Write(s, SetFlag(s, 5, 9, true));
       },
       TFlagRemoved{5, 9}, [](TMapStore& s, TRouteEnds&) { Write(s, SetFlag(s, 5, 9, false)); },
       true},
      {"cell info cleared",
       [](TMapStore& s) {
         // Gives the cell a text for certain, whatever the walk drew for it.
         s.LutAt(2, 5, 9).Loot = {"Лук", "pickUp(9)"};
       },
       TCellInfoCleared{5, 9}, [](TMapStore& s, TRouteEnds&) { ClearCellInfo(s, 5, 9); }, true},
      {"route start",
       {},
       TRouteEndSet{reStart, 6, 7},
       [](TMapStore&, TRouteEnds& r) {
         r.StartX = 6;
         r.StartY = 7;
       },
       true},
      {"route finish",
       {},
       TRouteEndSet{reFinish, 8, 1},
       [](TMapStore&, TRouteEnds& r) {
         r.FinishX = 8;
         r.FinishY = 1;
       },
       true},
      {"route cleared",
       {},
       TRouteCleared{},
       [](TMapStore&, TRouteEnds& r) { r = TRouteEnds{}; },
       true},
      {"maps reset",
       {},
       TMapsReset{},
       [](TMapStore& s, TRouteEnds& r) {
         s.ResetMaps();
         r = TRouteEnds{};
       },
       true},
      {"all visits cleared",
       {},
       TVisitsCleared{true},
       [](TMapStore& s, TRouteEnds&) { ClearAllVisits(s, mkLabyrinth); },
       true},
      {"level visits cleared",
       {},
       TVisitsCleared{false},
       [](TMapStore& s, TRouteEnds&) { ClearLevelVisits(s); },
       true},
      {"all explored cleared", Castle, TExploredCleared{true},
       [](TMapStore& s, TRouteEnds&) { ClearAllExplored(s, mkCastle); }, true},
      {"level explored cleared",
       {},
       TExploredCleared{false},
       [](TMapStore& s, TRouteEnds&) { ClearLevelExplored(s); },
       true},
      {"kind loaded",
       {},
       TKindLoaded{mkLabyrinth, Shared(BuildMapFileImage(other, mkLabyrinth)), "other.qrx"},
       [&other](TMapStore& s, TRouteEnds&) {
         // ASSERT_TRUE leaves only this lambda, not the test, so after a failed load the test
         // still goes on to compare the images. The name may differ from the one in the change
         // because the image holds no file names.
         ASSERT_TRUE(LoadMapImage(s, mkLabyrinth, BuildMapFileImage(other, mkLabyrinth), "o"));
       },
       true},
      {"forest loaded",
       {},
       TKindLoaded{mkForest, Shared(BuildMapFileImage(other, mkForest)), "other.qrx"},
       [&other](TMapStore& s, TRouteEnds&) {
         ASSERT_TRUE(LoadMapImage(s, mkForest, BuildMapFileImage(other, mkForest), "o"));
       },
       true},
      {"kind merged",
       {},
       TKindMerged{mkCastle, Shared(PackCellBlock(other, mkCastle)), "m.qrx"},
       [&other](TMapStore& s, TRouteEnds&) {
         ASSERT_TRUE(MergeImage(s, mkCastle, PackCellBlock(other, mkCastle), "m"));
       },
       true},
      {"whole map",
       {},
       TWholeMapReceived{Shared(BuildWholeMapBody(other, mkLabyrinth, 3))},
       [&other](TMapStore& s, TRouteEnds&) {
         const auto body = BuildWholeMapBody(other, mkLabyrinth, 3);
         EXPECT_EQ(ApplyWholeMap(s, body.data(), body.size()).Problem, "");
       },
       true},
      {"whole forest replaced",
       {},
       TWholeMapReceived{Shared(BuildWholeMapBody(other, mkForest, 6)), TWholeMapUse::Replace},
       [&other](TMapStore& s, TRouteEnds&) {
         const auto body = BuildWholeMapBody(other, mkForest, 6);
         ApplyWholeMap(s, body.data(), body.size(), TWholeMapUse::Replace);
       },
       true},
  };
}

TEST(MapChangesTest, EachChangeDoesWhatTheStoresOwnRoutineDoes) {
  for (const TChangeRow& row : Rows()) {
    SCOPED_TRACE(row.Name);
    auto applied = WalkedStore();
    auto expected = WalkedStore();
    TRouteEnds appliedRoute = kRoute;
    TRouteEnds expectedRoute = kRoute;
    if (row.SetUp) {
      row.SetUp(*applied);
      row.SetUp(*expected);
    }
    // Taken after the set-up, so the inequality below shows that the change itself had an effect.
    // Without it a row in which neither side did anything would pass.
    const std::string before = StoreImage(*applied, appliedRoute);
    const TChangeSet changes = Apply(*applied, appliedRoute, row.Change);
    row.Reference(*expected, expectedRoute);
    const std::string after = StoreImage(*applied, appliedRoute);
    // Comparing inside EXPECT_TRUE keeps a failure from printing both images in full, as EXPECT_EQ
    // would.
    EXPECT_TRUE(after == StoreImage(*expected, expectedRoute));
    EXPECT_NE(before, after) << "the row changes nothing";
    EXPECT_TRUE(changes.Changed);
    EXPECT_EQ(changes.Undoable(), row.Undoable);
  }
}

TEST(MapChangesTest, UndoTakesEachStepBackAndRedoDoesItAgain) {
  for (const TChangeRow& row : Rows()) {
    if (!row.Undoable)
      continue;
    SCOPED_TRACE(row.Name);
    auto store = WalkedStore();
    TRouteEnds route = kRoute;
    if (row.SetUp)
      row.SetUp(*store);
    TMapHistory history;
    // Cell edits mark their cells visited, which no undo takes back.
    const unsigned parts = kWholeImage & ~test::ipVisits & ~test::ipPageState;
    // The mask is 7 & ~1 & ~4 = 2: cells, markers, route and texts have to come back, visits and
    // page state need not.
    const std::string before = StoreImage(*store, route, parts);
    TChangeSet changes = Apply(*store, route, row.Change);
    // front() needs at least one record, which is why rows that are not undoable are skipped
    // above.
    const TMapKind kind = changes.Undo.front().Kind;
    history.Record(changes);
    // The whole image this time, since a redo must also end with the same visits and page state as
    // the first run.
    const std::string after = StoreImage(*store, route, kWholeImage);
    ASSERT_TRUE(history.CanUndo(kind));
    const std::string visitsAfter = StoreImage(*store, route, test::ipVisits);
    // Steps are asked for by kind. A change such as TMapsReset can touch several kinds, so each is
    // undone, and for a kind with no step the call must leave the store alone.
    for (TMapKind each : {mkLabyrinth, mkCastle, mkForest})
      history.Undo(*store, route, each);
    EXPECT_TRUE(StoreImage(*store, route, parts) == before);
    ASSERT_TRUE(history.CanRedo(kind));
    for (TMapKind each : {mkLabyrinth, mkCastle, mkForest})
      history.Redo(*store, route, each);
    EXPECT_TRUE(StoreImage(*store, route, kWholeImage) == after);
  }
}

TEST(MapChangesTest, ARefusedLoadChangesNothingAndKeepsNoStep) {
  auto store = WalkedStore();
  TRouteEnds route = kRoute;
  const std::string before = StoreImage(*store, route);
  for (const TMapChange& change :
       {TMapChange{TKindLoaded{mkLabyrinth, Shared({1, 2, 3}), "bad.qrx"}},
        TMapChange{
            TKindMerged{mkForest, Shared(PackCellBlock(*store, mkLabyrinth)), "short.qrx"}}}) {
    const TChangeSet changes = Apply(*store, route, change);
    ASSERT_TRUE(changes.Refused.has_value());
    EXPECT_FALSE(changes.Changed);
    EXPECT_FALSE(changes.Undoable());
  }
  EXPECT_TRUE(StoreImage(*store, route) == before);
}

TEST(MapChangesTest, AMapsResetTakesNoMemoryForKindsNeverWritten) {
  auto store = TMapStore::Create();
  TRouteEnds route;
  // Written directly, not through CellUpdate, to leave one labyrinth cell as the only content of
  // the store.
  store->CellAt(mkLabyrinth, 0, 2, 5, 7).Known = 1;
  TMapHistory history;
  TChangeSet changes = Apply(*store, route, TMapsReset{});
  history.Record(changes);
  EXPECT_EQ(std::as_const(*store).CellAt(mkLabyrinth, 0, 2, 5, 7).Known, 0);
  for (TMapKind kind : {mkCastle, mkForest}) {
    SCOPED_TRACE(int(kind));
    EXPECT_FALSE(store->HoldsCells(kind) || store->HoldsVisits(kind));
  }
  EXPECT_FALSE(store->HoldsVisits(mkLabyrinth));
  // The step has to hold the old labyrinth cells, since the reset has just cleared Known.
  history.Undo(*store, route, mkLabyrinth);
  EXPECT_EQ(std::as_const(*store).CellAt(mkLabyrinth, 0, 2, 5, 7).Known, 1);
}

TEST(MapChangesTest, AChangeThatChangesNothingKeepsNoStep) {
  auto store = WalkedStore();
  TRouteEnds route = kRoute;
  TChangeSet first = Apply(*store, route, TTrapMarked{5, 9});
  ASSERT_TRUE(first.Undoable());
  // Each entry has its own reason to change nothing: the trap is there already, the cell has no
  // marker, a flag is asked for while the labyrinths are active, x = 0 lies below the range that
  // starts at 1, and the route already starts at 3, 4.
  for (const TMapChange& change :
       {TMapChange{TTrapMarked{5, 9}}, TMapChange{TMarkerDeleted{2, 5, 9}},
        TMapChange{TFlagSet{5, 9}}, TMapChange{TTrapMarked{0, 9}},
        TMapChange{TRouteEndSet{reStart, 3, 4}}}) {
    EXPECT_FALSE(Apply(*store, route, change).Undoable());
  }
}

TEST(MapChangesTest, AWholeKindChangeIdenticalToTheStoreRefreshesNothing) {
  auto store = WalkedStore();
  // Built from the store before the loop runs, so the later entries match it only as long as the
  // earlier ones really change nothing.
  const std::vector<TMapChange> same = {
      TKindLoaded{mkLabyrinth, Shared(BuildMapFileImage(*store, mkLabyrinth)), "same.qrx"},
      TKindMerged{mkCastle, Shared(PackCellBlock(*store, mkCastle)), "same.mrg"},
      TWholeMapReceived{Shared(BuildWholeMapBody(*store, mkLabyrinth, 0))}};
  for (const TMapChange& change : same) {
    SCOPED_TRACE(change.index());
    TRouteEnds route = kRoute;
    const TChangeSet changes = Apply(*store, route, change);
    EXPECT_EQ(changes.WholeKinds, 0);
    EXPECT_FALSE(changes.PositionDisplay);
    EXPECT_FALSE(changes.ShownLevel);
    EXPECT_FALSE(changes.Undoable());
  }
}

// A labyrinth reply for map 0 of its first `levels` levels, each with one
// known wall cell.
TSharedBytes LabyrinthReply(int levels) {
  auto server = TMapStore::Create();
  for (int level = 0; level < kLevelCount; ++level) {
    TMapCell& cell = server->CellAt(mkLabyrinth, 0, level, 5, 9);
    cell.Top = cell.Right = cell.Bottom = cell.Left = wkWall;
    cell.Known = 1;
  }
  // The request fields stand in front of the levels, and the level count in them must agree with
  // the number of levels copied below.
  std::vector<std::uint8_t> plain(kMapRequestBytes);
  WriteMapRequest(plain.data(), {mkLabyrinth, static_cast<std::uint8_t>(levels), 0});
  std::vector<std::uint8_t> levelSet;
  AppendLevelSet(levelSet, server->LevelSets(mkLabyrinth)[0]);
  // Skips the 4 bytes that come before the levels and takes whole levels from there: with levels =
  // 9 that is from byte 4 up to 4 + 9 * kMapLevelBytes. A count above kLevelCount would run past
  // the end.
  plain.insert(plain.end(), levelSet.begin() + 4,
               levelSet.begin() + 4 + static_cast<std::ptrdiff_t>(levels * kMapLevelBytes));
  return Shared(Pack(plain));
}

TEST(MapChangesTest, AWholeMapReplyRepaintsOnlyWhenItStoredTheShownLevel) {
  struct TRow {
    int Levels;
    int Shown;
    bool Repaint;
  };
  // Levels count from 0, so a reply of 9 stores 0 to 8: showing level 8 needs a repaint, showing
  // level 9 does not. The rows with one level test the same edge at the bottom.
  for (const TRow& row : {TRow{9, 8, true}, TRow{9, 9, false}, TRow{10, 9, true}, TRow{1, 0, true},
                          TRow{1, 1, false}}) {
    SCOPED_TRACE(testing::Message() << row.Levels << " levels, level " << row.Shown << " shown");
    auto store = TMapStore::Create();
    store->ShownLevel = row.Shown;
    TRouteEnds route;
    const TChangeSet changes = Apply(*store, route, TWholeMapReceived{LabyrinthReply(row.Levels)});
    ASSERT_TRUE(changes.WholeMap.has_value());
    EXPECT_EQ(changes.WholeMap->LevelsStored, row.Levels);
    // The kind counts as changed in every row, even when the reply did not reach the shown level.
    EXPECT_NE(changes.WholeKinds, 0);
    EXPECT_EQ(changes.ShownLevel, row.Repaint);
  }
}

TEST(MapChangesTest, AWholeKindLoadKeepsTheOldBlockCompressed) {
  auto store = WalkedStore();
  auto explored = TMapStore::Create();
  explored->MapKind = mkForest;
  // CellUpdate writes to the active kind and map, so the index has to move with the loop. Filling
  // every forest cell makes the load differ from the walked store.
  for (int map = 0; map < kForestCount; ++map) {
    explored->ForestIndex = map;
    for (int x = 1; x <= kForestSide; ++x) {
      for (int y = 1; y <= kForestSide; ++y)
        CellUpdate(*explored, 0, x, y, kSeen);
    }
  }
  TRouteEnds route;
  TChangeSet changes =
      Apply(*store, route,
            TKindLoaded{mkForest, Shared(BuildMapFileImage(*explored, mkForest)), "other.qrx"});
  ASSERT_EQ(changes.Undo.size(), 1u);
  const TUndoRecord& record = changes.Undo.front();
  // The record holds the forest as it was before the load, in packed form only: one packed entry,
  // no plain bytes, and less than a quarter of the plain block in size.
  ASSERT_EQ(record.Packed.size(), 1u);
  EXPECT_TRUE(record.Bytes.empty());
  EXPECT_LT(record.HeldBytes(), kForestBlockBytes / 4);
  // The -1 values fill the places of the name that a load of a whole kind leaves unused.
  EXPECT_EQ(record.Name, (TStepName{skKindLoaded, mkForest, -1, -1, -1, -1, "other.qrx"}));
}

}  // namespace
}  // namespace kronvel
