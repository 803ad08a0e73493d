/*
 * Checks how the undo history treats edits by hand beside things seen by a page or sent by the
 * server. A change goes through Apply, which alters the store and returns a change set, and Record
 * then takes that set into the history of its map kind. Undo and Redo move the edits, while
 * observations stay on the map and are no steps of their own. The tests compare single cells or
 * whole store images, and also cover the step limit, the step names and the mark for unsaved
 * changes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "MapChangesFixture.h"
#include "map/CellUpdate.h"
#include "map/MapFile.h"
#include "map/TMapHistory.h"
#include "net/MapPackets.h"

namespace kronvel {
namespace {

using test::Shared;
using test::StoreImage;

const TMapCell kPage{wkPassage, wkWall, wkRedDoor, wkPassage, 1, 0, 0, 0, 0, 1, 0};

// A blank labyrinth showing level 2, and its history; every change goes
// through Apply and into the history.
class MapHistoryTest : public ::testing::Test {
 protected:
  // Changes such as TTrapMarked carry only x and y, so the shown level decides where they land.
  // The tests then look for them on level 2.
  MapHistoryTest() { Store->ShownLevel = 2; }

  // Apply has to come first, since Record works on the change set it returns. The set is also
  // handed back so that a test can look at its flags.
  TChangeSet Do(const TMapChange& change) {
    TChangeSet changes = Apply(*Store, Route, change);
    History.Record(changes);
    return changes;
  }
  // What the page update writes for the player's cell: the page's record
  // with the stored trap and flag marks.
  void PageWrites(int level, int x, int y, TMapCell cell) {
    // Copies the marks before Do changes the stored cell. Without this the page's record would
    // overwrite a trap or flag that the page says nothing about.
    const TMapCell& stored = Store->CellAt(level, x, y);
    cell.Trap = stored.Trap;
    cell.TrapKind = stored.TrapKind;
    cell.Flag = stored.Flag;
    Do(TPageCellWritten{level, x, y, cell});
  }
  // The history is kept by map kind, so this undoes the latest step of the kind now shown. A test
  // that switches to the castle undoes castle steps from then on.
  void Undo() { History.Undo(*Store, Route, Store->MapKind); }
  void Redo() { History.Redo(*Store, Route, Store->MapKind); }
  const TMapCell& Cell(int level, int x, int y) { return Store->CellAt(level, x, y); }

  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRouteEnds Route;
  TMapHistory History;
};

TEST_F(MapHistoryTest, UndoingAnEditKeepsWhatAPageSawAfterIt) {
  Do(TTrapMarked{5, 9});
  // The write carries the hand-marked trap along, because PageWrites copies it from the store.
  // Undo must still take it out, so the history cannot just leave the whole newer record in place.
  PageWrites(2, 5, 9, kPage);
  Undo();
  // The trap was the edit's; the walls, the way up and the known state
  // were seen by the page.
  TMapCell expected = kPage;
  expected.Known = 1;
  EXPECT_EQ(Cell(2, 5, 9), expected);
  // The two cells share this side, so the page's write also reached the neighbour, and undo must
  // leave it there too.
  EXPECT_EQ(Cell(2, 6, 9).Left, kPage.Right);
  EXPECT_EQ(Store->VisitAt(2, 5, 9), 1);
}

TEST_F(MapHistoryTest, ATrapThePageShowsOutlivesTheUndoOfTheHandMark) {
  Do(TTrapMarked{5, 9});
  // Unlike PageWrites, this says that the page itself saw a trap, of kind 1, so the mark no longer
  // belongs to the edit alone.
  Do(TPageTrapSeen{2, 5, 9, 1});
  Undo();
  EXPECT_EQ(Cell(2, 5, 9).Trap, 1);
  EXPECT_EQ(Cell(2, 5, 9).TrapKind, 1);
  EXPECT_EQ(Cell(2, 5, 9).Known, 0);  // the hand mark made it known; no page wrote the cell
}

TEST_F(MapHistoryTest, RedoDoesNotOverwriteWhatAPageSawAfterTheUndo) {
  Do(TTrapMarked{5, 9});
  Undo();
  Do(TPageTrapSeen{2, 5, 9, 2});
  Redo();
  EXPECT_EQ(Cell(2, 5, 9).Trap, 1);
  // The page saw kind 2 between undo and redo. Redo repeats the hand mark but must leave that kind
  // alone.
  EXPECT_EQ(Cell(2, 5, 9).TrapKind, 2);
}

TEST_F(MapHistoryTest, UndoingADescentKeepsTheWayUpThePageSawBelow) {
  // One edit touches two levels: the way down on level 2 and the way up on level 3 beneath it.
  // Undo has to decide for each cell separately, and only the lower one was seen since.
  Do(TDescentSet{5, 9});
  PageWrites(3, 5, 9, kPage);  // the page's record holds the way up
  Undo();
  EXPECT_EQ(Cell(2, 5, 9).WayDown, 0);
  EXPECT_EQ(Cell(2, 5, 9).Known, 0);
  EXPECT_EQ(Cell(3, 5, 9).WayUp, 1);
  EXPECT_EQ(Cell(3, 5, 9).Known, 1);
}

TEST_F(MapHistoryTest, UndoingAnEditOverAnObservationGivesTheObservationBack) {
  PageWrites(2, 5, 9, kPage);
  const std::string seen = StoreImage(*Store, Route);
  Do(TTrapMarked{5, 9});
  Do(TMarkerSet{2, 5, 9, "Ловушка"});
  Undo();
  Undo();
  // Both edits lie over the page's record, so undoing them must restore the image taken before
  // them exactly. EXPECT_EQ would print both whole images on failure.
  EXPECT_TRUE(StoreImage(*Store, Route) == seen);
}

TEST_F(MapHistoryTest, UndoingALoadKeepsTheCellsWalkedSince) {
  // The walk changes the store directly and makes no step. The same walk in expected gives the
  // state from before the load, to which the two later observations are added by hand.
  test::Walk(*Store, 3);
  Store->ShownLevel = 2;
  auto expected = TMapStore::Create();
  test::Walk(*expected, 3);
  expected->ShownLevel = 2;
  auto other = test::WalkedStore(11);
  // Replaces the labyrinths with another walk's file image. This is the single step that Undo
  // takes back below.
  Do(TKindLoaded{mkLabyrinth, Shared(BuildMapFileImage(*other, mkLabyrinth)), "other.qrx"});
  PageWrites(2, 5, 9, kPage);
  Do(TServerCellReceived{2, 4, 7, 8, kPage});
  Undo();
  // What the load replaced comes back; the page's cell and the other
  // player's cell stay as seen.
  TMapCell walked = kPage;
  // PageWrites took its trap and flag marks from the loaded map, and those go with the load. The
  // expected cell therefore needs the marks from before it, read here before CellUpdate writes the
  // place.
  const TMapCell& before = expected->CellAt(2, 5, 9);
  walked.Trap = before.Trap;
  walked.TrapKind = before.TrapKind;
  walked.Flag = before.Flag;
  CellUpdate(*expected, 2, 5, 9, walked);
  std::vector<TNetPlayer> players;
  TNetPlayer sender;
  sender.LabNo = 2;
  sender.Level = 4;
  sender.X = 7;
  sender.Y = 8;
  // Brings the server's cell into expected through a packet body, with the place taken from the
  // sender: labyrinth 2, level 4, x 7, y 8.
  const auto body = BuildUpdateCellBody(sender, kPage);
  ApplyUpdateCell(*expected, players, body.data(), body.size());
  // The cell passes through its packed form on the way, so the comparison is with kPage packed and
  // unpacked again. It must hold before the whole images can be compared.
  ASSERT_EQ(expected->CellAt(mkLabyrinth, 2, 4, 7, 8), UnpackCell(PackCell(kPage)));
  EXPECT_TRUE(StoreImage(*Store, Route) == StoreImage(*expected, Route));
}

TEST_F(MapHistoryTest, ACastleCellFromTheServerOutlivesTheUndoOfAnEdit) {
  Do(TMapKindSelected{mkCastle});
  // Undo follows Store->MapKind, so the castle has to be selected before the edit and stay
  // selected until the undo.
  Do(TMapIndexSelected{mkCastle, 1});
  Store->ShownLevel = 2;
  Do(TTrapMarked{5, 9});
  TMapCell trapped = kPage;  // the other player saw the trap too
  trapped.Trap = 1;
  trapped.TrapKind = 2;
  TMapCellUpdate update{mkCastle, 1, 2, 5, 9, trapped};
  const TChangeSet seen = Do(TServerMapCellReceived{update});
  EXPECT_TRUE(seen.Changed);
  EXPECT_TRUE(seen.ShownLevel);
  Undo();
  // The whole record is the other player's, the trap bit included.
  EXPECT_EQ(Store->CellAt(mkCastle, 1, 2, 5, 9), trapped);
  EXPECT_EQ(Store->CellAt(mkCastle, 1, 2, 6, 9).Left, kPage.Right);
  // The edit is gone, but the server's cell has not been saved, so the castle still counts as
  // changed.
  EXPECT_TRUE(History.ChangedSinceSave(mkCastle));
  // A place outside the kind's maps changes nothing.
  update.Index = 4;
  EXPECT_FALSE(Apply(*Store, Route, TServerMapCellReceived{update}).Changed);
}

TEST_F(MapHistoryTest, UndoingAClearingKeepsTextsAndVisitsSeenSince) {
  PageWrites(2, 5, 9, kPage);
  PageWrites(2, 6, 9, kPage);
  Do(TPageTextsRead{2, 5, 9, TLut{"Меч", "pickUp(1)"}, std::nullopt});
  Do(TPageTextsRead{2, 6, 9, TLut{"Лук", "pickUp(2)"}, std::nullopt});
  Do(TExploredCleared{true});
  // Read after the clearing, so this text must win over the older one that undo would bring back
  // at the same place. The cell at 6, 9 gets no new text and shows the plain restore.
  Do(TPageTextsRead{2, 5, 9, TLut{"Щит", "pickUp(3)"}, std::nullopt});
  Do(TPageCellWritten{2, 7, 9, kPage});
  Undo();
  EXPECT_EQ(Store->LutAt(2, 5, 9).Loot.Text, "Щит");
  EXPECT_EQ(Store->LutAt(2, 6, 9).Loot.Text, "Лук");
  EXPECT_EQ(Cell(2, 6, 9).Known, 1);
  EXPECT_EQ(Store->VisitAt(2, 6, 9), 1);
  EXPECT_EQ(Store->VisitAt(2, 7, 9), 1);
}

TEST_F(MapHistoryTest, StepsAreNamedForTheMenu) {
  EXPECT_FALSE(History.UndoName(mkLabyrinth));
  Do(TMarkerSet{2, 5, 9, "Здесь"});
  const TStepName marker{skMarkerSet, mkLabyrinth, 0, 2, 5, 9, ""};
  EXPECT_EQ(History.UndoName(mkLabyrinth), marker);
  Undo();
  EXPECT_FALSE(History.UndoName(mkLabyrinth));
  EXPECT_EQ(History.RedoName(mkLabyrinth), marker);
  // Had this been recorded as a step, it would have emptied the redo history, as the next test
  // shows.
  Do(TVisitsCleared{true});
  EXPECT_EQ(History.RedoName(mkLabyrinth), marker);  // nothing to clear: no step, redo stays
}

TEST_F(MapHistoryTest, ANewStepEmptiesTheRedoHistory) {
  Do(TMarkerSet{2, 5, 9, "Раз"});
  Undo();
  ASSERT_TRUE(History.CanRedo(mkLabyrinth));
  Do(TMarkerSet{2, 6, 9, "Два"});
  EXPECT_FALSE(History.CanRedo(mkLabyrinth));
}

TEST_F(MapHistoryTest, TheResetIsUndoneKindByKind) {
  auto walked = test::WalkedStore();
  test::Walk(*Store, 7);
  const std::string walkedImage = StoreImage(*walked, Route, 0);
  // One change blanks all three kinds but leaves a step in each kind's history. The undo calls
  // below bring them back one at a time, castle first.
  Do(TMapsReset{});
  History.Undo(*Store, Route, mkCastle);
  EXPECT_EQ(Store->CellAt(mkCastle, 1, 0, 5, 9), walked->CellAt(mkCastle, 1, 0, 5, 9));
  // The size check matters because std::equal is true for an empty range. This form of std::equal
  // also takes its length from the first range, so the second must be at least as long.
  EXPECT_TRUE(PlaneBytes(*Store, mkCastle, plCells).size() > 0 &&
              std::equal(PlaneBytes(*Store, mkCastle, plCells).begin(),
                         PlaneBytes(*Store, mkCastle, plCells).end(),
                         PlaneBytes(*walked, mkCastle, plCells).begin()));
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 2, 5, 9), TMapStore::BlankCell(mkLabyrinth, 5, 9));
  History.Undo(*Store, Route, mkLabyrinth);
  History.Undo(*Store, Route, mkForest);
  EXPECT_TRUE(StoreImage(*Store, Route, 0) == walkedImage);
}

struct TBoundRow {
  int Steps;
  int Kept;
  std::size_t MarkersLeft;  // after undoing every kept step
};

TEST(MapHistoryBoundTest, EachKindKeepsItsLast200Steps) {
  // With 201 steps the oldest, which set marker "0", drops out of the history. Undoing the 200
  // that are left therefore leaves that one marker on the map.
  for (const TBoundRow row :
       {TBoundRow{199, 199, 0}, TBoundRow{200, 200, 0}, TBoundRow{201, 200, 1}}) {
    SCOPED_TRACE(row.Steps);
    auto store = TMapStore::Create();
    TRouteEnds route;
    TMapHistory history;
    store->MapKind = mkCastle;
    // Recorded before the labyrinth steps, so a limit shared between kinds would push this step
    // out first. It must still be there after 201 of them.
    TChangeSet castle = Apply(*store, route, TMarkerSet{0, 1, 1, "Замок"});
    history.Record(castle);
    store->MapKind = mkLabyrinth;
    for (int i = 0; i < row.Steps; ++i) {
      TChangeSet step =
          Apply(*store, route, TMarkerSet{0, 1 + i % 30, 1 + i / 30, std::to_string(i)});
      history.Record(step);
    }
    EXPECT_EQ(history.UndoCount(mkLabyrinth), row.Kept);
    EXPECT_EQ(history.UndoCount(mkCastle), 1);
    while (history.CanUndo(mkLabyrinth))
      history.Undo(*store, route, mkLabyrinth);
    ASSERT_EQ(store->LabMarkers[0].Items.size(), row.MarkersLeft);
    if (row.MarkersLeft == 1) {
      EXPECT_EQ(store->LabMarkers[0].Items[0].Text, "0");
    }
    EXPECT_EQ(history.RedoCount(mkLabyrinth), row.Kept);
    EXPECT_EQ(store->CastleMarkers[0].Items.size(), 1u);
  }
}

struct TSavedRow {
  const char* Script;  // e edit, o page write, n the same page write again, s save, u undo, r redo
  bool Changed;
};

TEST_F(MapHistoryTest, TheChangedMarkFollowsSavesUndoAndObservations) {
  // In "eseu" undo returns to the saved state, so nothing is changed. In "esour" the steps are
  // back at the save but the page write is not in the file. In "esueu" a new edit replaced the
  // saved step, so the saved state is out of reach. "eeesuuurr" ends two steps in, one short of
  // the save at three.
  const TSavedRow rows[] = {
      {"", false},     {"e", true},    {"es", false},    {"esu", true},       {"esur", false},
      {"eseu", false}, {"eso", true},  {"esour", true},  {"esue", true},      {"esueu", true},
      {"os", false},   {"osn", false}, {"eeesuu", true}, {"eeesuuurr", true},
  };
  for (const TSavedRow& row : rows) {
    SCOPED_TRACE(row.Script);
    Store = TMapStore::Create();
    Store->ShownLevel = 2;
    History = TMapHistory();
    int edits = 0;
    int pages = 0;
    for (const char* step = row.Script; *step != '\0'; ++step) {
      switch (*step) {
        case 'e':
          // A new x each time makes every e a new marker and so a real step.
          ++edits;
          Do(TMarkerSet{2, edits, 1, "Метка"});
          break;
        case 'o':
          ++pages;
          [[fallthrough]];
        // Repeats the write at the current x, so an n needs an o before it in the script. Writing
        // what the map already holds must not count as a change.
        case 'n':
          PageWrites(2, pages, 5, kPage);
          break;
        case 's':
          History.MarkSaved(mkLabyrinth);
          break;
        case 'u':
          Undo();
          break;
        case 'r':
          Redo();
          break;
      }
    }
    EXPECT_EQ(History.ChangedSinceSave(mkLabyrinth), row.Changed);
    EXPECT_FALSE(History.ChangedSinceSave(mkCastle));
  }
}

TEST_F(MapHistoryTest, UndoingBackToASaveWhoseStepLeftTheHistoryIsUnchanged) {
  Do(TMarkerSet{2, 1, 1, "Сохранено"});
  History.MarkSaved(mkLabyrinth);
  // kDefaultDepth further steps push the saved one out of the history. The rows start at y = 2, so
  // none of them touches the saved marker at 1, 1.
  for (int i = 0; i < TMapHistory::kDefaultDepth; ++i)
    Do(TMarkerSet{2, 1 + i % 30, 2 + i / 30, std::to_string(i)});
  while (History.CanUndo(mkLabyrinth)) {
    EXPECT_TRUE(History.ChangedSinceSave(mkLabyrinth));
    Undo();
  }
  // All later steps are undone and the first marker remains, which is just what was saved. The
  // history must recognise this although the saved step itself can no longer be undone.
  EXPECT_FALSE(History.ChangedSinceSave(mkLabyrinth));
}

}  // namespace
}  // namespace kronvel
