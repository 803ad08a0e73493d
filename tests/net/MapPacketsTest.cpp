/*
 * Exercises the bodies that carry whole maps, single labyrinth cells and player lists, from
 * building them to the state left after applying them. A whole map is a zlib stream that inflates
 * to a request header followed by level records or one forest. Handmade streams supply level
 * counts and map indexes outside the store's limits. Cell and list bodies are applied to a store
 * and a vector of players, some of them cut short to see what is kept. Comparisons with an
 * untouched store show what must not have been written.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <vector>

#include "KnownCells.h"
#include "core/ByteOrder.h"
#include "map/CellBlock.h"
#include "net/MapPackets.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Compress(const TBytes& plain) {
  // compressBound gives the worst case for the buffer; compress2 then sets size to the bytes
  // really used, and the resize drops the unused tail, which would otherwise follow the stream.
  uLongf size = compressBound(plain.size());
  TBytes packed(size);
  compress2(packed.data(), &size, plain.data(), plain.size(), Z_BEST_SPEED);
  packed.resize(size);
  return packed;
}

// A request header followed by `levels` level records whose cells are all `cell`.
TBytes LevelRecords(TMapRequest reply, int levels, const TMapCell& cell) {
  // The header is written as given and is not checked against levels, so a test can name a map
  // that does not exist or more levels than fit.
  TBytes plain(kMapRequestBytes);
  WriteMapRequest(plain.data(), reply);
  for (int level = 0; level < levels; ++level) {
    TBytes record(kMapLevelBytes);
    // Each record starts with a four-byte level number, and its cells follow from offset 4.
    // Numbers run from 100, so the record at index 9 carries 109 and can be told from its
    // neighbours.
    WriteInt32LE(record.data(), 100 + level);
    for (std::size_t offset = 4; offset < record.size(); offset += kCellBytes) {
      WriteCellBytes(record.data() + offset, cell);
    }
    plain.insert(plain.end(), record.begin(), record.end());
  }
  return plain;
}

TMapCell KnownWall() {
  TMapCell cell;
  cell.Top = cell.Right = cell.Bottom = cell.Left = wkWall;
  cell.Known = 1;
  return cell;
}

// Store receives the replies, while Blank is never written and serves as the picture of an
// untouched store.
class WholeMapTest : public testing::Test {
 protected:
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  std::unique_ptr<TMapStore> Blank = TMapStore::Create();
};

TEST_F(WholeMapTest, ServerReplyRoundTripsIntoTheNamedMapOnly) {
  auto server = TMapStore::Create();
  server->LevelSets(mkLabyrinth)[2].Levels[9].Cells[4][5] = KnownWall();
  server->LevelSets(mkLabyrinth)[2].Levels[0].LevelNo = 77;
  // The three request fields are the kind, the number of levels and the map's index: labyrinth 2
  // is sent as {mkLabyrinth, 10, 2}. With Replace the whole level set must equal the server's,
  // level numbers included. The castles and labyrinth 0 must still look like Blank.
  const TBytes body = BuildWholeMapBody(*server, mkLabyrinth, 2);
  ASSERT_FALSE(body.empty());
  const TWholeMapApplied applied =
      ApplyWholeMap(*Store, body.data(), body.size(), TWholeMapUse::Replace);
  EXPECT_EQ(applied.Problem, "");
  EXPECT_EQ(applied.Reply, (TMapRequest{mkLabyrinth, 10, 2}));
  EXPECT_EQ(applied.LevelsStored, 10);
  TBytes got, want;
  AppendLevelSet(got, Store->LevelSets(mkLabyrinth)[2]);
  AppendLevelSet(want, server->LevelSets(mkLabyrinth)[2]);
  EXPECT_EQ(got, want);
  got.clear();
  want.clear();
  AppendCellBlock(got, *Store, mkCastle);
  AppendCellBlock(want, *Blank, mkCastle);
  EXPECT_EQ(got, want);
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[0].Levels[9].Cells[4][5],
            Blank->LevelSets(mkLabyrinth)[0].Levels[9].Cells[4][5]);
}

// The server knows what other players found; what the own map knows stays.
TEST_F(WholeMapTest, ReplyIsMergedIntoWhatTheMapKnows) {
  struct TCase {
    TMapKind Kind;
    int Map, Level;
  };
  for (const TCase& c : {TCase{mkLabyrinth, 1, 4}, TCase{mkCastle, 3, 9}, TCase{mkForest, 6, 0}}) {
    auto store = TMapStore::Create();
    auto server = TMapStore::Create();
    // A reference into the store, so the assignments below set up the own map in place. The own
    // map and the server each know different things about cell (3, 4), and each also has one cell
    // that the other knows nothing about.
    TMapCell& own = store->CellAt(c.Kind, c.Map, c.Level, 3, 4);
    own.Top = wkRedDoor;
    own.WayDown = own.Known = own.Flag = 1;
    TMapCell& ownOnly = store->CellAt(c.Kind, c.Map, c.Level, 9, 9);
    ownOnly.Exit = ownOnly.Known = 1;
    ownOnly.Left = wkPassage;
    // A copy is needed here: ownOnly refers into the store and would follow any change made by the
    // merge, so comparing the cell with it would prove nothing.
    const TMapCell ownOnlyBefore = ownOnly;
    TMapCell& theirs = server->CellAt(c.Kind, c.Map, c.Level, 3, 4);
    theirs.Right = wkWall;
    theirs.Trap = theirs.Known = 1;
    TMapCell& theirsOnly = server->CellAt(c.Kind, c.Map, c.Level, 12, 13);
    theirsOnly.Bottom = wkIronDoor;
    theirsOnly.Known = 1;
    if (c.Kind != mkForest)
      store->LevelSets(c.Kind)[c.Map].Levels[c.Level].LevelNo = 55;

    const TBytes body = BuildWholeMapBody(*server, c.Kind, c.Map);
    // Without a third argument the reply is merged, not put in place of the map.
    EXPECT_EQ(ApplyWholeMap(*store, body.data(), body.size()).Problem, "");
    // Starting from the blank cell fills the fields that neither side set with the values this
    // kind of map uses. The red door comes from the own map, the right wall from the server, and
    // the flags are the union of both.
    TMapCell merged = TMapStore::BlankCell(c.Kind, 3, 4);
    merged.Top = wkRedDoor;
    merged.Right = wkWall;
    merged.WayDown = merged.Trap = merged.Known = merged.Flag = 1;
    EXPECT_EQ(store->CellAt(c.Kind, c.Map, c.Level, 3, 4), merged) << int(c.Kind);
    EXPECT_EQ(store->CellAt(c.Kind, c.Map, c.Level, 9, 9), ownOnlyBefore) << int(c.Kind);
    EXPECT_EQ(store->CellAt(c.Kind, c.Map, c.Level, 12, 13), theirsOnly) << int(c.Kind);
    if (c.Kind != mkForest) {
      // Merging keeps the own level number, while Replace takes the one in the reply.
      EXPECT_EQ(store->LevelSets(c.Kind)[c.Map].Levels[c.Level].LevelNo, 55);
    }
  }
}

TEST_F(WholeMapTest, ForestReplyInflatesToRequestAndOneForest) {
  auto server = TMapStore::Create();
  // The last cell of the last forest, so a body that ends too early or names a wrong map would
  // lose it.
  server->Forests()[7].Cells[99][99].Known = 1;
  const TBytes body = BuildWholeMapBody(*server, mkForest, 7);
  const TWholeMapApplied applied = ApplyWholeMap(*Store, body.data(), body.size());
  EXPECT_EQ(applied.Problem, "");
  EXPECT_EQ(applied.LevelsStored, 1);
  EXPECT_EQ(Store->Forests()[7].Cells[99][99].Known, 1);

  // The 100 spare bytes let a slightly longer body inflate and show up in size; with an exact
  // buffer it would fail in uncompress instead.
  uLongf size = kMapRequestBytes + kForestMapBytes + 100;
  TBytes plain(size);
  ASSERT_EQ(uncompress(plain.data(), &size, body.data(), body.size()), Z_OK);
  EXPECT_EQ(size, 5u + 110001u);
}

TEST_F(WholeMapTest, MoreLevelsThanAMapHoldsStoresTen) {
  // Twelve records for a map of ten levels: the first ten are stored and the surplus is reported
  // in Problem. The level at index 9 must hold the tenth record, number 109, and not a later one.
  const TBytes body = Compress(LevelRecords({mkCastle, 12, 1}, 12, KnownWall()));
  const TWholeMapApplied applied =
      ApplyWholeMap(*Store, body.data(), body.size(), TWholeMapUse::Replace);
  EXPECT_EQ(applied.LevelsStored, 10);
  EXPECT_NE(applied.Problem, "");
  EXPECT_EQ(Store->LevelSets(mkCastle)[1].Levels[9].Cells[39][39], KnownWall());
  EXPECT_EQ(Store->LevelSets(mkCastle)[1].Levels[9].LevelNo, 109);
}

TEST_F(WholeMapTest, RepliesOutsideTheStoreWriteNothing) {
  // Labyrinth 4, forest 8 and castle 255 lie past the last map of their kind, and 3 is no kind at
  // all. Every body still carries one full level record, so there is something that could be
  // written.
  const std::vector<TMapRequest> outside = {
      {mkLabyrinth, 1, 4}, {mkForest, 0, 8}, {3, 1, 0}, {mkCastle, 1, 255}};
  for (const TMapRequest& reply : outside) {
    const TBytes body = Compress(LevelRecords(reply, 1, KnownWall()));
    const TWholeMapApplied applied = ApplyWholeMap(*Store, body.data(), body.size());
    EXPECT_EQ(applied.LevelsStored, 0);
    EXPECT_NE(applied.Problem, "");
  }
  // All three kinds are compared, since a wrong index might have landed in another kind's cells.
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    TBytes got, want;
    AppendCellBlock(got, *Store, kind);
    AppendCellBlock(want, *Blank, kind);
    EXPECT_EQ(got, want) << int(kind);
  }
}

TEST_F(WholeMapTest, CutStreamStoresTheCompleteLevelsOnly) {
  const TBytes whole = Compress(LevelRecords({mkLabyrinth, 3, 0}, 3, KnownWall()));
  // The shortest prefix of the stream that still yields two whole levels.
  TWholeMapApplied applied;
  std::size_t cut = 1;
  for (; cut < whole.size(); ++cut) {
    applied = ApplyWholeMap(*Store, whole.data(), cut);
    // A longer prefix must not jump from fewer than two levels straight to three, or the search
    // would miss the cut it is looking for.
    ASSERT_LE(applied.LevelsStored, 2);
    if (applied.LevelsStored == 2)
      break;
  }
  // The search has already written to Store with every shorter prefix. A fresh store shows what
  // this one prefix stores: level 1 up to its last playable cell, and nothing of level 2.
  auto store = TMapStore::Create();
  applied = ApplyWholeMap(*store, whole.data(), cut);
  EXPECT_EQ(store->LevelSets(mkLabyrinth)[0].Levels[1].Cells[29][29], KnownWall());
  EXPECT_EQ(store->LevelSets(mkLabyrinth)[0].Levels[2].Cells[0][0],
            Blank->LevelSets(mkLabyrinth)[0].Levels[2].Cells[0][0]);
  // Proves that the loop stopped at its break and did not simply run out of prefixes.
  EXPECT_LT(cut, whole.size());
  EXPECT_NE(applied.Problem, "");

  // A zlib stream names method 8 in the low four bits of its first byte; here they hold 1, so not
  // even the request header can be inflated and Reply stays empty.
  const TBytes garbage = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_FALSE(ApplyWholeMap(*Store, garbage.data(), garbage.size()).Reply);
}

// Kind keeps its default, which the tests treat as a labyrinth; a castle player has to set it
// afterwards. Level is not narrowed, so -1 can be passed, while the coordinates and labNo are cut
// to one byte.
TNetPlayer Player(const char* nick, int level, int x, int y, int labNo) {
  TNetPlayer player;
  player.NetNick = nick;
  player.Level = level;
  player.X = static_cast<std::uint8_t>(x);
  player.Y = static_cast<std::uint8_t>(y);
  player.LabNo = static_cast<std::uint8_t>(labNo);
  return player;
}

class UpdateCellTest : public testing::Test {
 protected:
  // Builds the body from the player's record and the cell, then applies it. Store and Players live
  // as long as the test, so repeated calls build on each other.
  TCellUpdateApplied Apply(const TNetPlayer& player, const TMapCell& cell) {
    const TBytes body = BuildUpdateCellBody(player, cell);
    return ApplyUpdateCell(*Store, Players, body.data(), body.size());
  }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  std::vector<TNetPlayer> Players;
};

TEST_F(UpdateCellTest, WritesIntoThePlayersLabyrinthAndItsNeighbours) {
  // The own map shows labyrinth 0 while the sender walks in labyrinth 2. The target comes from the
  // sender's LabNo, so the cell lands in 2, is not shown, and leaves 0 blank.
  Store->LabIndex = 0;
  const TMapCell cell = test::KnownCell(wkRedDoor, wkWall, wkUnknown, wkPassage);
  const TCellUpdateApplied applied = Apply(Player("Anna", 3, 10, 20, 2), cell);
  EXPECT_TRUE(applied.CellWritten);
  EXPECT_FALSE(applied.Shown);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 3, 10, 20), cell);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 3, 10, 20), TMapStore::BlankCell(mkLabyrinth, 10, 20));
  // Rows grow downwards: the top side of (10, 20) is the bottom of (10, 19), and the right side is
  // the left of (11, 20).
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 3, 10, 19).Bottom, wkRedDoor);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 3, 11, 20).Left, wkWall);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 3, 10, 21).Top, wkUnknown);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 2, 3, 9, 20).Right, wkPassage);
  ASSERT_EQ(Players.size(), 1u);
  EXPECT_EQ(Players[0].LabNo, 2);

  // Shown needs the kind, the labyrinth and the level on screen all to match the sender's.
  // Changing the kind alone turns it off again.
  Store->LabIndex = 2;
  Store->ShownLevel = 3;
  EXPECT_TRUE(Apply(Player("Anna", 3, 10, 20, 2), cell).Shown);
  Store->MapKind = mkForest;
  EXPECT_FALSE(Apply(Player("Anna", 3, 10, 20, 2), cell).Shown);
}

TEST_F(UpdateCellTest, AnUnknownSideOrTrapKindNeverErasesAKnownOne) {
  TMapCell& own = Store->CellAt(mkLabyrinth, 1, 2, 8, 8);
  own = test::KnownCell(wkWall, wkRedDoor, wkWall, wkWall);
  own.Trap = 1;
  own.TrapKind = 3;
  // The neighbours start out agreeing with the own cell, so that afterwards it can be seen which
  // shared sides were rewritten.
  Store->CellAt(mkLabyrinth, 1, 2, 8, 9).Top = wkWall;
  Store->CellAt(mkLabyrinth, 1, 2, 9, 8).Left = wkRedDoor;
  // The other player saw a passage on the left and a gold door on the
  // right; the rest of the cell he does not know.
  TMapCell seen = test::KnownCell(wkUnknown, wkGoldDoor, wkUnknown, wkPassage);
  seen.Trap = 1;
  Apply(Player("Anna", 2, 8, 8, 1), seen);
  // A known side from the sender wins even over a known own one: the red door becomes gold and the
  // left wall a passage. The two unknown sides stay walls, and TrapKind stays 3 because the sender
  // saw a trap but not its kind.
  TMapCell taken = test::KnownCell(wkWall, wkGoldDoor, wkWall, wkPassage);
  taken.Trap = 1;
  taken.TrapKind = 3;
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 2, 8, 8), taken);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 2, 8, 9).Top, wkWall);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 2, 9, 8).Left, wkGoldDoor);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 1, 2, 7, 8).Right, wkPassage);
}

TEST_F(UpdateCellTest, NoNeighbourBeyondThePlayableBorder) {
  const TMapCell cell = test::KnownCell(wkGoldDoor, wkGoldDoor, wkGoldDoor, wkGoldDoor);
  // Opposite corners of the labyrinth. Cell (1, 1) has neighbours only to the right and below,
  // (30, 30) only to the left and above.
  Apply(Player("Anna", 0, 1, 1, 0), cell);
  Apply(Player("Anna", 0, 30, 30, 0), cell);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 2, 1).Left, wkGoldDoor);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 29, 30).Right, wkGoldDoor);
  // Column 31 and row 31 are outside the playable area and stay untouched.
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[0].Levels[0].Cells[30][29], TMapCell{});
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[0].Levels[0].Cells[29][30], TMapCell{});
}

TEST_F(UpdateCellTest, PlayersOutOfRangeAreListedButWriteNoCell) {
  auto blank = TMapStore::Create();
  const TMapCell cell = test::KnownCell(wkWall, wkWall, wkWall, wkWall);
  // Each player breaks one limit: level 10 or -1, column 0 or 31, row 31, labyrinth 4. The nicks
  // differ, so each one gets an entry of its own in the list.
  const std::vector<TNetPlayer> outside = {Player("a", 10, 5, 5, 0), Player("b", -1, 5, 5, 0),
                                           Player("c", 0, 0, 5, 0),  Player("d", 0, 31, 5, 0),
                                           Player("e", 0, 5, 31, 0), Player("f", 0, 5, 5, 4)};
  for (const TNetPlayer& player : outside)
    EXPECT_FALSE(Apply(player, cell).CellWritten);
  EXPECT_EQ(Players.size(), outside.size());
  TBytes got, want;
  AppendCellBlock(got, *Store, mkLabyrinth);
  AppendCellBlock(want, *blank, mkLabyrinth);
  EXPECT_EQ(got, want);
}

TEST_F(UpdateCellTest, CastlePlayersAndShortBodies) {
  TNetPlayer castle = Player("Anna", 0, 5, 5, 0);
  castle.Kind = mkCastle;
  // A player in a castle is ignored altogether by this packet: neither listed nor given a cell.
  EXPECT_FALSE(Apply(castle, KnownWall()).Player);
  EXPECT_TRUE(Players.empty());

  const TBytes body = BuildUpdateCellBody(Player("Anna", 0, 5, 5, 0), KnownWall());
  // The record comes first and the cell after it. One byte short damages only the cell, so the
  // player is listed but nothing is written; one byte less than a record yields no player either.
  TCellUpdateApplied applied = ApplyUpdateCell(*Store, Players, body.data(), body.size() - 1);
  EXPECT_FALSE(applied.Complete);
  EXPECT_FALSE(applied.CellWritten);
  EXPECT_EQ(Players.size(), 1u);  // the record was whole
  applied = ApplyUpdateCell(*Store, Players, body.data(), kNetPlayerBytes - 1);
  EXPECT_FALSE(applied.Player);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 5, 5), TMapStore::BlankCell(mkLabyrinth, 5, 5));
}

TEST(PlayerList, ReplacesTheListWithTheRecordsThere) {
  std::vector<TNetPlayer> players(5);
  const TNetPlayer anna = Player("Anna", 1, 2, 3, 1);
  const TNetPlayer bob = Player("Bob", 4, 5, 6, 3);
  // The body is a four-byte count followed by the records. The five old entries must be gone
  // afterwards, not kept behind the new ones.
  const TBytes body = BuildPlayerListBody({&anna, &bob});
  EXPECT_TRUE(ApplyPlayerList(players, body.data(), body.size()));
  EXPECT_EQ(players, (std::vector<TNetPlayer>{anna, bob}));

  // The last record is now cut, so the call reports failure but still replaces the list with the
  // whole records before it, here Anna's.
  EXPECT_FALSE(ApplyPlayerList(players, body.data(), body.size() - 1));
  EXPECT_EQ(players, std::vector<TNetPlayer>{anna});
  // Three bytes cannot hold the count, and the list is left as it was.
  EXPECT_FALSE(ApplyPlayerList(players, body.data(), 3));
  EXPECT_EQ(players.size(), 1u);

  TBytes negative(4);
  // A negative count is read as no records, which is a valid empty list and not a failure.
  WriteInt32LE(negative.data(), -3);
  EXPECT_TRUE(ApplyPlayerList(players, negative.data(), negative.size()));
  EXPECT_TRUE(players.empty());
}

}  // namespace
}  // namespace kronvel
