/*
 * Checks how another player's map is taken into one's own, cell by cell with MergeCell and
 * TakeRelayedCell and for a whole kind with MergeImage. MergeImage accepts either a zlib stream of
 * a cell block or a map file as it stands, and a refused image must leave the store unchanged.
 * MergeCell only adds flags, while TakeRelayedCell can also clear ways, exits and traps. In the
 * fixture, Other is the source of the images and Store the one they are merged into.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include "map/CellBlock.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"

namespace kronvel {
namespace {

std::vector<std::uint8_t> Compress(const std::vector<std::uint8_t>& bytes) {
  // compressBound gives the room compress2 needs in the worst case. compress2 then lowers size to
  // the bytes it wrote, and the resize below drops the rest.
  uLongf size = compressBound(bytes.size());
  std::vector<std::uint8_t> packed(size);
  compress2(packed.data(), &size, bytes.data(), bytes.size(), Z_BEST_SPEED);
  packed.resize(size);
  return packed;
}

TMapCell Cell(TWallKind top, TWallKind right, TWallKind bottom, TWallKind left, std::uint8_t wayUp,
              std::uint8_t wayDown, std::uint8_t exit, std::uint8_t trap, std::uint8_t trapKind,
              std::uint8_t known, std::uint8_t flag) {
  // The values are matched by position, so they must follow the declaration order of TMapCell.
  // Most are plain bytes, and swapping two of those would still compile.
  return {top, right, bottom, left, wayUp, wayDown, exit, trap, trapKind, known, flag};
}

TEST(MergeCellTest, KnownSidesReplaceAndFlagsAreOnlyAdded) {
  // In the first case the other's wall replaces the red door and his gold door fills the unknown
  // left side. His unknown right and bottom leave one's own, and trap kind 2 stays although he has
  // 3. In the last case a trap value of 7 becomes 1, since it is merged as yes or no.
  struct TCase {
    TMapCell Own, Other, Merged;
  } cases[] = {
      {Cell(wkRedDoor, wkWall, wkPassage, wkUnknown, 0, 0, 0, 0, 2, 0, 1),
       Cell(wkWall, wkUnknown, wkUnknown, wkGoldDoor, 1, 0, 1, 1, 3, 1, 0),
       Cell(wkWall, wkWall, wkPassage, wkGoldDoor, 1, 0, 1, 1, 2, 1, 1)},
      // The other side's castle flag is added too.
      {Cell(wkPassage, wkPassage, wkPassage, wkPassage, 1, 1, 1, 1, 4, 1, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 0, 0, 0, 1),
       Cell(wkPassage, wkPassage, wkPassage, wkPassage, 1, 1, 1, 1, 4, 1, 1)},
      // A blank forest cell gains a trap but keeps its own trap kind.
      {Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 0, 255, 0, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 7, 1, 0, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, 255, 0, 0)},
  };
  for (const TCase& test : cases) {
    TMapCell own = test.Own;
    MergeCell(own, test.Other);
    EXPECT_EQ(own, test.Merged);
  }
}

TEST(MergeCellTest, ATrapKindIsTakenWhereOnesOwnDoesNotTellIt) {
  // Own kinds 0 and kTrapKindByHand give way to a kind that tells more; 0 from the other side
  // tells nothing. On a conflict one's own stays, as {1, 3, 1} shows.
  struct TCase {
    std::uint8_t Own, Other, Merged;
  } cases[] = {
      {0, 0, 0},
      {0, 1, 1},
      {0, 3, 3},
      {0, kTrapKindByHand, kTrapKindByHand},
      {kTrapKindByHand, 2, 2},  // a trap marked by hand learns its kind
      {kTrapKindByHand, 0, kTrapKindByHand},
      {1, 0, 1},
      {1, 3, 1},
      {3, kTrapKindByHand, 3},
      {255, 2, 255},  // a blank forest cell's own
  };
  for (const TCase& test : cases) {
    // The two cells are alike except for the trap kind, with the trap set in both, so nothing else
    // can influence the result.
    TMapCell own = Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, test.Own, 1, 0);
    MergeCell(own, Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, test.Other, 1, 0));
    EXPECT_EQ(own.TrapKind, test.Merged) << int(test.Own) << " " << int(test.Other);
  }
}

TEST(MergeCellTest, ARelayedCellNeverMakesAKnownSideOrTrapKindUnknown) {
  // Unlike MergeCell, a relayed kind replaces a different one: own 1 and relayed 3 give 3. A
  // relayed 0 or kTrapKindByHand leaves a kind already told, even when the trap itself is cleared,
  // as in the first case. In the second case a relayed 0 removes neither Known nor Flag.
  struct TCase {
    TMapCell Own, Relayed, Taken;
  } cases[] = {
      // Known sides of the other player replace one's own, his unknown ones
      // leave them; his ways and traps are what he saw.
      {Cell(wkRedDoor, wkWall, wkPassage, wkUnknown, 1, 0, 1, 1, 2, 1, 0),
       Cell(wkWall, wkUnknown, wkUnknown, wkGoldDoor, 0, 1, 0, 0, 0, 1, 0),
       Cell(wkWall, wkWall, wkPassage, wkGoldDoor, 0, 1, 0, 0, 2, 1, 0)},
      {Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, 1, 1, 1),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, 3, 0, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, 3, 1, 1)},
      {Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, 2, 1, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, kTrapKindByHand, 1, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, 2, 1, 0)},
      {Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 0, 0, 0, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, kTrapKindByHand, 1, 0),
       Cell(wkUnknown, wkUnknown, wkUnknown, wkUnknown, 0, 0, 0, 1, kTrapKindByHand, 1, 0)},
  };
  for (const TCase& test : cases) {
    TMapCell own = test.Own;
    TakeRelayedCell(own, test.Relayed);
    EXPECT_EQ(own, test.Taken);
  }
}

class MapMergeTest : public ::testing::Test {
 protected:
  std::vector<std::uint8_t> PackedBlockOf(const TMapStore& store, TMapKind kind) {
    return PackCellBlock(store, kind);
  }
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  std::unique_ptr<TMapStore> Other = TMapStore::Create();
};

TEST_F(MapMergeTest, AnIdenticalStoreChangesNothing) {
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    Store->CellAt(kind, 1, 0, 3, 3) =
        Cell(wkWall, wkRedDoor, wkPassage, wkWall, 1, 0, 0, 1, 0, 1, 1);
    const auto before = BuildMapFileImage(*Store, kind);
    // The store is merged with its own cells, so the rules for sides, flags and trap kinds must
    // each give back what was there. The image is built before the merge starts and does not
    // depend on it.
    ASSERT_TRUE(MergeImage(*Store, kind, PackCellBlock(*Store, kind), "same.qrx"));
    EXPECT_EQ(BuildMapFileImage(*Store, kind), before);
  }
}

TEST_F(MapMergeTest, MergesOnlyThePlayableAreaOfEveryMapAndLevel) {
  // A level number that differs from the index shows whether the merge copies it; the target must
  // keep 9.
  Other->LevelSets(mkLabyrinth)[3].Levels[9].LevelNo = 42;
  Other->LevelSets(mkLabyrinth)[3].Levels[9].Cells[29][29].Known = 1;  // (30, 30)
  // The block stores 40 by 40 cells for labyrinths too, so (31, 1) does travel in the image. The
  // merge has to stop at 30 itself.
  Other->LevelSets(mkLabyrinth)[3].Levels[9].Cells[30][0].Known = 1;   // (31, 1): outside
  Other->CellAt(mkLabyrinth, 0, 0, 2, 2).Top = wkWall;
  Other->CellAt(mkLabyrinth, 0, 0, 2, 2).Flag = 1;
  Store->LabMarkers[0].Items.push_back({0, 2, 2, "own"});
  Store->VisitAt(mkLabyrinth, 0, 0, 2, 2) = 1;

  ASSERT_TRUE(MergeImage(*Store, mkLabyrinth, PackCellBlock(*Other, mkLabyrinth), "other.qrx"));

  EXPECT_EQ(Store->CellAt(mkLabyrinth, 3, 9, 30, 30).Known, 1);
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[3].Levels[9].Cells[30][0].Known, 0);
  EXPECT_EQ(Store->LevelSets(mkLabyrinth)[3].Levels[9].LevelNo, 9);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 2, 2).Top, wkWall);
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 2, 2).Flag, 1);  // a flag from either side
  // No side is copied onto the neighbour and nothing is marked visited.
  EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 2, 1).Bottom, wkUnknown);
  // A packed block holds cells only, so one's own markers and visits have to come through
  // unchanged.
  EXPECT_EQ(Store->LabMarkers[0].Items.size(), 1u);
  EXPECT_EQ(Store->VisitAt(mkLabyrinth, 0, 0, 2, 2), 1);
  // The castles are untouched by a labyrinth merge.
  EXPECT_EQ(Store->CellAt(mkCastle, 3, 9, 30, 30).Known, 0);
}

TEST_F(MapMergeTest, ForestMergeReachesEveryForest) {
  // The far corner of the last forest and the first cell of the first one, so a loop that starts
  // too late or ends too early is noticed.
  Other->CellAt(mkForest, 7, 0, 100, 100).Exit = 1;
  Other->CellAt(mkForest, 0, 0, 1, 1).Known = 1;
  ASSERT_TRUE(MergeImage(*Store, mkForest, PackCellBlock(*Other, mkForest), "forest.qrx"));
  EXPECT_EQ(Store->CellAt(mkForest, 7, 0, 100, 100).Exit, 1);
  EXPECT_EQ(Store->CellAt(mkForest, 0, 0, 1, 1).Known, 1);
}

TEST_F(MapMergeTest, WhatFollowsTheBlockIsIgnored) {
  std::vector<std::uint8_t> block;
  Other->CellAt(mkCastle, 2, 5, 40, 1).WayDown = 1;
  AppendCellBlock(block, *Other, mkCastle);
  // This surplus lies inside the compressed stream, the four bytes below behind its end. Both must
  // be passed over, as the merge needs no more than the bytes of one block.
  block.insert(block.end(), 5000, 0xEE);
  auto packed = Compress(block);
  packed.insert(packed.end(), {1, 2, 3, 4});  // junk after the stream
  ASSERT_TRUE(MergeImage(*Store, mkCastle, packed, "tail.qrx"));
  EXPECT_EQ(Store->CellAt(mkCastle, 2, 5, 40, 1).WayDown, 1);
}

TEST_F(MapMergeTest, BadStreamsAreRefusedAndChangeNothing) {
  std::vector<std::uint8_t> labBlock;
  Other->CellAt(mkForest, 0, 0, 5, 5).Known = 1;
  AppendCellBlock(labBlock, *Other, mkLabyrinth);
  auto truncated = Compress(labBlock);
  truncated.resize(truncated.size() / 2);
  // The cases are merged as forests, which need 880008 bytes; a labyrinth block has 704176. The
  // letter x is 0x78, the usual first byte of a zlib stream, but a pair of them fails the header
  // check: 0x7878 is 30840, no multiple of 31. Empty input is reported as 0 bytes and not as a
  // foreign format.
  const struct {
    const char* Name;
    std::vector<std::uint8_t> Image;
    const char* Reason;
  } cases[] = {
      {"labyrinth block for forests", Compress(labBlock), "inflates to 704176 bytes"},
      {"not zlib", std::vector<std::uint8_t>(2000, 'x'), "not a zlib stream"},
      {"empty", {}, "inflates to 0 bytes"},
      {"cut stream", truncated, "fewer than the 880008"},
  };
  for (const auto& bad : cases) {
    SCOPED_TRACE(bad.Name);
    // With a mark of its own the store is not blank, so a refusal that wiped it would be noticed.
    Store->CellAt(mkForest, 0, 0, 6, 6).Trap = 1;
    const auto before = BuildMapFileImage(*Store, mkForest);
    const TStatus status = MergeImage(*Store, mkForest, bad.Image, "bad.qrx");
    ASSERT_FALSE(status);
    EXPECT_NE(status.Message().find("\"bad.qrx\""), std::string::npos) << status.Message();
    EXPECT_NE(status.Message().find(bad.Reason), std::string::npos) << status.Message();
    EXPECT_EQ(BuildMapFileImage(*Store, mkForest), before);
  }
}

TEST_F(MapMergeTest, AMapFileIsMergedAsWellWhateverItsName) {
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    SCOPED_TRACE(kind);
    Other->CellAt(kind, 1, 0, 4, 5).Known = 1;
    Other->CellAt(kind, 1, 0, 4, 5).Top = wkWall;
    Other->MarkersOf(kind, 1).Items.push_back({0, 4, 5, "theirs"});
    Store->CellAt(kind, 1, 0, 6, 6).Trap = 1;
    const std::vector<std::uint8_t> mapFile = BuildMapFileImage(*Other, kind);
    // The content decides how the image is read: this is an uncompressed map file under another
    // extension.
    ASSERT_TRUE(MergeImage(*Store, kind, mapFile, "friend.mrg"));
    EXPECT_EQ(Store->CellAt(kind, 1, 0, 4, 5).Known, 1);
    EXPECT_EQ(Store->CellAt(kind, 1, 0, 4, 5).Top, wkWall);
    EXPECT_EQ(Store->CellAt(kind, 1, 0, 6, 6).Trap, 1);  // only ever added
    // The map file does carry the other player's marker, but a merge takes cells and leaves the
    // marker lists alone.
    EXPECT_TRUE(Store->MarkersOf(kind, 1).Items.empty());
  }
}

TEST_F(MapMergeTest, AFileThatIsNeitherSaysWhyForBoth) {
  Other->CellAt(mkLabyrinth, 0, 0, 3, 3).Known = 1;
  const std::vector<std::uint8_t> whole = BuildMapFileImage(*Other, mkLabyrinth);
  // Without markers the file has 704200 bytes. One byte more or less fits no layout, because sizes
  // grow in steps of 160.
  std::vector<std::uint8_t> oneMore = whole;
  oneMore.push_back(0);
  std::vector<std::uint8_t> oneLess = whole;
  oneLess.pop_back();
  const struct {
    const char* Name;
    TMapKind Kind;
    std::vector<std::uint8_t> Image;
    const char* Reason;  // empty: merged
  } cases[] = {
      {"the whole map file", mkLabyrinth, whole, ""},
      {"a byte more", mkLabyrinth, oneMore, "fits no map file layout"},
      {"a byte less", mkLabyrinth, oneLess, "fits no map file layout"},
      {"labyrinth file for forests", mkForest, whole, "but the forest maps are active"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The first case succeeds and leaves a known cell behind, so each case gets a new store.
    Store = TMapStore::Create();
    const auto before = BuildMapFileImage(*Store, c.Kind);
    const TStatus status = MergeImage(*Store, c.Kind, c.Image, "theirs.qrx");
    if (*c.Reason == '\0') {
      ASSERT_TRUE(status) << status.Message();
      EXPECT_EQ(Store->CellAt(mkLabyrinth, 0, 0, 3, 3).Known, 1);
      continue;
    }
    ASSERT_FALSE(status);
    // Both attempts must be explained: why the bytes are no zlib stream, and why they are no map
    // file for the active kind.
    EXPECT_NE(status.Message().find("not a zlib stream"), std::string::npos) << status.Message();
    EXPECT_NE(status.Message().find(c.Reason), std::string::npos) << status.Message();
    EXPECT_EQ(BuildMapFileImage(*Store, c.Kind), before);
  }
}

TEST(InflatePrefixTest, StopsAtTheWantedBytesOfAHugeStream) {
  // 256 MiB of zeros pack into about 256 KiB; only the prefix is inflated.
  z_stream stream{};
  // The empty braces above clear the allocator fields, which zlib reads in deflateInit; null there
  // selects its own allocator.
  ASSERT_EQ(deflateInit(&stream, Z_BEST_COMPRESSION), Z_OK);
  std::vector<std::uint8_t> zeros(1 << 20, 0);
  // One MiB is well above the packed size, so the output room never runs out and no call stops
  // before its input is used up.
  std::vector<std::uint8_t> packed(1 << 20);
  stream.next_out = packed.data();
  stream.avail_out = static_cast<uInt>(packed.size());
  for (int chunk = 0; chunk < 256; ++chunk) {
    // deflate advances next_in and lowers avail_in, so both are set again to feed the same zeros
    // once more.
    stream.next_in = zeros.data();
    stream.avail_in = static_cast<uInt>(zeros.size());
    // Z_FINISH with the last chunk closes the stream, and Z_STREAM_END confirms that everything
    // was written.
    ASSERT_EQ(deflate(&stream, chunk == 255 ? Z_FINISH : Z_NO_FLUSH),
              chunk == 255 ? Z_STREAM_END : Z_OK);
  }
  // The total is read before deflateEnd releases the stream's state.
  packed.resize(stream.total_out);
  deflateEnd(&stream);

  auto prefix = InflatePrefix(packed.data(), packed.size(), kForestBlockBytes);
  ASSERT_TRUE(prefix);
  // The result has exactly the size asked for, although the stream would give 256 * 1048576 =
  // 268435456 bytes.
  EXPECT_EQ(prefix->size(), kForestBlockBytes);
}

}  // namespace
}  // namespace kronvel
