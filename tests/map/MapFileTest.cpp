/*
 * Pins the byte layout of map files and the rules for loading, saving and naming them.
 * BuildMapFileImage turns one kind of a store into bytes: the cell block, a four-byte number of
 * lists, then the marker lists. LoadMapImage and LoadMapFile take such bytes back into the kind
 * they are given. Many tests compare whole images, so a single differing byte fails them. Tests
 * that touch the disk work in the fixture's temporary folder, and some count its entries, so a
 * stray file there breaks them.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "TTempFolder.h"

#include "core/ByteOrder.h"
#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "map/CellBlock.h"
#include "map/MapFile.h"

namespace kronvel {
namespace {

namespace fs = std::filesystem;

// GoogleTest builds a new fixture object for each test, so each one begins with its own folder
// object and a blank store.
class MapFileTest : public ::testing::Test {
 protected:
  std::string PathOf(const std::string& name) const { return Temp.Path(name); }

  // Temp must be declared before Folder, whose initializer calls it; members are initialized in
  // declaration order.
  test::TTempFolder Temp;
  const fs::path Folder{Temp.Path("")};
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
};

TEST_F(MapFileTest, EmptyStoreImagesHaveTheBaseSizesAndEmptyLists) {
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const auto image = BuildMapFileImage(*Store, kind);
    // The blocks are 8 forests of 110001 bytes (1 reserved byte and 100 * 100 cells of 11) and 4
    // level sets of 176044 bytes (4 reserved bytes and 10 levels of 17604).
    const std::size_t block = kind == mkForest ? 880008 : 704176;
    const int lists = kind == mkForest ? 8 : 4;
    // An empty list still takes 5 bytes, a reserved byte and a four-byte count. That gives 704176
    // + 4 + 20 = 704200 bytes for labyrinths and castles, and 880008 + 4 + 40 = 880052 for
    // forests.
    ASSERT_EQ(image.size(), block + 4 + 5u * lists);
    EXPECT_EQ(ReadInt32LE(image.data() + block), lists);
    for (std::size_t i = block + 4; i < image.size(); ++i)
      EXPECT_EQ(image[i], 0) << i;
  }
}

TEST_F(MapFileTest, CellsLevelNumbersAndReservedBytesSitAtTheirOffsets) {
  TMapCell cell;
  cell.Top = wkRedDoor;
  cell.Right = wkGreenDoor;
  cell.Bottom = wkBlueDoor;
  cell.Left = wkMithrilDoor;
  cell.WayUp = 1;
  cell.WayDown = 1;
  cell.Exit = 0;
  cell.Trap = 1;
  cell.TrapKind = 3;
  cell.Known = 1;
  cell.Flag = 1;
  // The eleven bytes of a cell in file order: four sides, two ways, exit, trap, trap kind, known
  // and flag. Sides are stored as the numbers of their wall kinds, so a red door is 2 and a
  // mithril door is 10.
  const std::uint8_t expected[11] = {2, 3, 4, 10, 1, 1, 0, 1, 3, 1, 1};
  // Array indices count from 0 and cell coordinates from 1, column first, so Cells[4][6] is the
  // cell at x 5, y 7.
  Store->LevelSets(mkCastle)[2].Levels[3].Cells[4][6] = cell;  // (5, 7)
  // The four bytes all differ, so the checks of the first and last one below prove the order: 0x04
  // first, 0x01 last.
  Store->LevelSets(mkCastle)[2].Levels[3].LevelNo = 0x01020304;
  Store->LevelSets(mkCastle)[1].Reserved[2] = 0xAB;
  Store->Forests()[5].Cells[59][1] = cell;  // (60, 2)
  Store->Forests()[6].Reserved = 0xCD;

  const auto castle = BuildMapFileImage(*Store, mkCastle);
  // Two whole sets, the 4 reserved bytes of the third, three levels, the level number, four
  // columns of 40 * 11 bytes and six cells: 406734.
  const std::size_t castleCell = 2 * 176044 + 4 + 3 * 17604 + 4 + 4 * 440 + 6 * 11;
  ASSERT_EQ(CellOffset(mkCastle, 2, 3, 5, 7), castleCell);
  EXPECT_TRUE(std::equal(expected, expected + 11, castle.begin() + castleCell));
  const std::size_t levelNo = 2 * 176044 + 4 + 3 * 17604;
  EXPECT_EQ(castle[levelNo], 0x04);
  EXPECT_EQ(castle[levelNo + 3], 0x01);
  EXPECT_EQ(castle[176044 + 2], 0xAB);
  // A level nobody has changed carries its own index as its number.
  EXPECT_EQ(ReadInt32LE(castle.data() + 4 + 7 * 17604), 7);  // level 7 of map 0

  const auto forest = BuildMapFileImage(*Store, mkForest);
  // Five whole forests, one reserved byte, 59 columns of 100 * 11 bytes and one cell: 614917.
  // Forests have no level number in between.
  const std::size_t forestCell = 5 * 110001 + 1 + 59 * 1100 + 1 * 11;
  ASSERT_EQ(CellOffset(mkForest, 5, 0, 60, 2), forestCell);
  EXPECT_TRUE(std::equal(expected, expected + 11, forest.begin() + forestCell));
  EXPECT_EQ(forest[6 * 110001], 0xCD);
  // Blank forest cell (1, 1): wall on top and left, trap kind 255.
  const std::uint8_t blankCorner[11] = {1, 6, 6, 1, 0, 0, 0, 0, 255, 0, 0};
  EXPECT_TRUE(std::equal(blankCorner, blankCorner + 11, forest.begin() + 1));
}

TEST_F(MapFileTest, MarkerRecordsCarryLevelPlaceAndWindows1251Text) {
  Store->LabMarkers[1].Reserved = 0x5A;
  Store->LabMarkers[1].Count = 99;  // stale; the items decide
  Store->LabMarkers[1].Items.push_back({9, 30, 2, "Ёлка"});
  const auto image = BuildMapFileImage(*Store, mkLabyrinth);
  ASSERT_EQ(image.size(), 704200u + 160);
  // Building an image also changes the store: Count is brought in line with the number of items.
  EXPECT_EQ(Store->LabMarkers[1].Count, 1);
  // 704180 is the end of the cell block and the list number behind it; the next 5 bytes are the
  // empty list of map 0.
  const std::size_t list1 = 704180 + 5;
  EXPECT_EQ(image[list1], 0x5A);
  EXPECT_EQ(ReadInt32LE(image.data() + list1 + 1), 1);
  // A record has 160 bytes: level in 0 to 3, x in 4, y in 5, two zero bytes, the text length in 8
  // and the text from 9. The longest text, 150 bytes, ends at 158, so byte 159 is padding.
  const std::uint8_t* record = image.data() + list1 + 5;
  EXPECT_EQ(ReadInt32LE(record), 9);
  EXPECT_EQ(record[4], 30);
  EXPECT_EQ(record[5], 2);
  EXPECT_EQ(record[6] + record[7] + record[159], 0);
  // The length counts Windows-1251 bytes, one per letter here, and not the eight bytes the same
  // word takes in UTF-8.
  EXPECT_EQ(record[8], 4);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 9), 4), "\xA8\xEB\xEA\xE0");
}

TEST_F(MapFileTest, LongMarkerTextsAreCutTo150Characters) {
  const std::string text150(150, 'z');
  Store->ForestMarkers[7].Items.push_back({0, 100, 100, text150});
  Store->ForestMarkers[7].Items.push_back({0, 1, 1, std::string(151, 'y')});
  std::string russian;
  // The letter takes two bytes in UTF-8, so this text has 302 bytes but 151 characters. A cut by
  // bytes would leave 75 letters instead of 150.
  for (int i = 0; i < 151; ++i)
    russian += "ж";
  Store->ForestMarkers[7].Items.push_back({0, 2, 2, russian});
  const auto image = BuildMapFileImage(*Store, mkForest);
  // Records have a fixed size, so the length of a text does not change the size of the file.
  ASSERT_EQ(image.size(), 880052u + 3 * 160);
  auto loaded = TMapStore::Create();
  ASSERT_TRUE(LoadMapImage(*loaded, mkForest, image, "long.qrx"));
  const auto& items = loaded->ForestMarkers[7].Items;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0].Text, text150);
  EXPECT_EQ(items[1].Text, std::string(150, 'y'));
  EXPECT_EQ(Utf8Length(items[2].Text), 150u);
}

TEST_F(MapFileTest, SaveAndLoadRestoreEveryByteOfEveryKind) {
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    SCOPED_TRACE(int(kind));
    auto original = TMapStore::Create();
    original->MapKind = kind;
    std::uint8_t value = 1;
    // Scatter values over the block, the unused labyrinth cells included.
    const std::size_t block = CellBlockBytes(kind);
    auto image = BuildMapFileImage(*original, kind);
    // A step of 997 moves on by 7 within the 11 bytes of a cell, so the writes reach different
    // fields in turn. The value wraps around after 255, and the block is long enough for it to
    // pass through the whole range of a byte.
    for (std::size_t offset = 0; offset < block; offset += 997)
      image[offset] = value++;
    // The loader has to take the cell bytes as they are; rejecting or normalizing unusual values
    // would break the round trip.
    ASSERT_TRUE(LoadMapImage(*original, kind, image, "scatter.qrx"));
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      TLevelMarkers& markers = original->MarkersOf(kind, map);
      markers.Reserved = static_cast<std::uint8_t>(map + 1);
      // Map 0 gets no marker, map 1 gets one, and so on. The lists therefore start at uneven
      // distances, and the reader must follow the counts to find them.
      for (int i = 0; i < map; ++i) {
        markers.Items.push_back(
            {i, std::uint8_t(i + 1), std::uint8_t(map + 1), "Метка " + std::to_string(i)});
      }
    }
    // Cell (40, 40) lies outside the 30 by 30 labyrinth but inside the stored 40 by 40 grid, so
    // the file has to carry it too.
    if (kind == mkLabyrinth)
      original->LevelSets(mkLabyrinth)[3].Levels[9].Cells[39][39].Flag = 7;

    const std::string path = PathOf("maps.qrx");
    // The path is the same for the three kinds, so the later rounds also overwrite an existing
    // file of another kind.
    ASSERT_TRUE(WriteMapFile(*original, kind, path));
    auto loaded = TMapStore::Create();
    const TStatus status = LoadMapFile(*loaded, kind, path);
    ASSERT_TRUE(status) << status.Message();
    EXPECT_EQ(BuildMapFileImage(*loaded, kind), BuildMapFileImage(*original, kind));
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      EXPECT_EQ(loaded->MarkersOf(kind, map), original->MarkersOf(kind, map));
    }
    if (kind == mkLabyrinth) {
      EXPECT_EQ(loaded->LevelSets(mkLabyrinth)[3].Levels[9].Cells[39][39].Flag, 7);
    }
  }
}

TEST_F(MapFileTest, LoadingReplacesOnlyTheActiveKindAndKeepsMemoryOnlyState) {
  auto labyrinth = TMapStore::Create();
  labyrinth->CellAt(mkLabyrinth, 0, 0, 4, 4).Known = 1;
  labyrinth->LabMarkers[0].Items.push_back({0, 4, 4, "lab"});
  const auto labImage = BuildMapFileImage(*labyrinth, mkLabyrinth);

  Store->CellAt(mkLabyrinth, 0, 0, 9, 9).Known = 1;
  Store->VisitAt(mkCastle, 0, 0, 2, 2) = 1;
  Store->LutAt(mkCastle, 0, 0, 2, 2).Loot.Text = "золото";
  Store->PlayerX = 2;
  Store->PlayerY = 3;
  const auto labBefore = BuildMapFileImage(*Store, mkLabyrinth);
  // Labyrinth and castle files share one layout and nothing in them tells which they are. The kind
  // passed in decides where the cells and markers go.
  ASSERT_TRUE(LoadMapImage(*Store, mkCastle, labImage, "lab.qrx"));

  EXPECT_EQ(Store->CellAt(mkCastle, 0, 0, 4, 4).Known, 1);
  EXPECT_EQ(Store->CastleMarkers[0].Items.size(), 1u);
  EXPECT_EQ(BuildMapFileImage(*Store, mkLabyrinth), labBefore);
  // Visits, texts and the player's place are not part of a map file, so a load must leave them as
  // they were.
  EXPECT_EQ(Store->VisitAt(mkCastle, 0, 0, 2, 2), 1);
  EXPECT_EQ(Store->LutAt(mkCastle, 0, 0, 2, 2).Loot.Text, "золото");
  EXPECT_EQ(Store->PlayerX, 2);
  EXPECT_EQ(Store->PlayerY, 3);
}

// One damaged file. An empty Damage leaves the image intact, so that the mismatch with Kind is the
// only error; Reason is a fragment the message must contain.
struct TBadFile {
  const char* Name;
  TMapKind Kind;
  std::function<void(std::vector<std::uint8_t>&)> Damage;
  const char* Reason;
};

TEST_F(MapFileTest, BadFilesAreRefusedWithTheirReasonAndChangeNothing) {
  auto source = TMapStore::Create();
  source->LabMarkers[3].Items.push_back({1, 2, 3, "x"});
  source->ForestMarkers[7].Items.push_back({0, 2, 3, "y"});
  const auto labImage = BuildMapFileImage(*source, mkLabyrinth);
  const auto forestImage = BuildMapFileImage(*source, mkForest);
  // A file with markers only in its last list keeps the other lists at 5 bytes, so the offset of
  // the last one is plain arithmetic. Its count sits one byte further on, behind the reserved
  // byte.
  const std::size_t lastLab = 704180 + 3 * 5;     // list 3 of a labyrinth file
  const std::size_t lastForest = 880012 + 7 * 5;  // list 7 of a forest file
  // The undamaged labyrinth image has 704200 + 160 bytes. Sizes must be the base plus a multiple
  // of 160, so 704199 and 704361 fit no layout. The count cases keep a valid size and contradict
  // the records that follow.
  const TBadFile cases[] = {
      {"short", mkLabyrinth, [](auto& image) { image.resize(704199); }, "fits no map file layout"},
      {"odd size", mkLabyrinth, [](auto& image) { image.push_back(0); }, "fits no map file layout"},
      {"forest as lab", mkLabyrinth, nullptr, "holds forest maps"},
      {"lab as forest", mkForest, nullptr, "holds labyrinth or castle maps"},
      {"five lists", mkCastle, [](auto& image) { WriteInt32LE(image.data() + 704176, 5); },
       "5 marker lists instead of 4"},
      {"negative count", mkLabyrinth,
       [&](auto& image) { WriteInt32LE(image.data() + lastLab + 1, -1); }, "negative count"},
      {"count too large", mkLabyrinth,
       [&](auto& image) { WriteInt32LE(image.data() + lastLab + 1, 2); }, "more markers than"},
      {"count too small", mkLabyrinth,
       [&](auto& image) { WriteInt32LE(image.data() + lastLab + 1, 0); }, "160 bytes follow"},
      {"moved count", mkForest,
       [&](auto& image) {
         // The file keeps a valid size, but list 0 now announces two records, 320 bytes. Only 7 *
         // 5 + 160 = 195 bytes follow it, so the reader must check each count against what
         // remains.
         WriteInt32LE(image.data() + lastForest + 1, 0);
         WriteInt32LE(image.data() + 880012 + 1, 2);
       },
       "announces more markers"},
  };
  for (const TBadFile& bad : cases) {
    SCOPED_TRACE(bad.Name);
    // Two cases deliberately feed the image of another kind, so the image cannot be chosen by Kind
    // alone.
    const bool forestFile = std::string(bad.Name) == "forest as lab" ||
                            (bad.Kind == mkForest && std::string(bad.Name) != "lab as forest");
    std::vector<std::uint8_t> image = forestFile ? forestImage : labImage;
    if (bad.Damage)
      bad.Damage(image);
    const std::string path = PathOf("bad.qrx");
    ASSERT_TRUE(WriteFileAtomically(path, image));

    // ResetMaps does not empty the marker lists, so the "mine" markers pile up from case to case.
    // The image to compare with is therefore taken after this setup.
    Store->ResetMaps();
    Store->CellAt(bad.Kind, 0, 0, 5, 5).Known = 1;
    Store->MarkersOf(bad.Kind, 0).Items.push_back({0, 5, 5, "mine"});
    const auto before = BuildMapFileImage(*Store, bad.Kind);
    const TStatus status = LoadMapFile(*Store, bad.Kind, path);
    ASSERT_FALSE(status);
    EXPECT_NE(status.Message().find(path), std::string::npos) << status.Message();
    EXPECT_NE(status.Message().find(bad.Reason), std::string::npos) << status.Message();
    // A refused file must leave cells and markers alike, so the input has to be checked before the
    // store is changed.
    EXPECT_EQ(BuildMapFileImage(*Store, bad.Kind), before);
  }
}

TEST_F(MapFileTest, MarkerLengthOver150IsReadAsItsFirst150Characters) {
  auto source = TMapStore::Create();
  source->LabMarkers[0].Items.push_back({0, 1, 1, std::string(150, 'q')});
  auto image = BuildMapFileImage(*source, mkLabyrinth);
  // 704180 + 5 is the first record of list 0, and byte 8 of a record is its text length. Taken at
  // its word, 255 would run past the 160-byte record and the end of the file.
  image[704180 + 5 + 8] = 255;
  ASSERT_TRUE(LoadMapImage(*Store, mkLabyrinth, image, "long.qrx"));
  EXPECT_EQ(Store->LabMarkers[0].Items[0].Text, std::string(150, 'q'));
}

TEST_F(MapFileTest, MissingFileNamesThePathAndTheSystemReason) {
  const TStatus status = LoadMapFile(*Store, mkLabyrinth, PathOf("none.qrx"));
  ASSERT_FALSE(status);
  EXPECT_EQ(status.Message(),
            "Cannot open file \"" + PathOf("none.qrx") + "\". No such file or directory");
}

TEST_F(MapFileTest, SavingReplacesTheFileWholeAndLeavesNoTemporaryFiles) {
  const std::string path = PathOf("auto.qrx");
  ASSERT_TRUE(WriteFileAtomically(path, std::string("old contents")));
  ASSERT_TRUE(WriteMapFile(*Store, mkForest, path));
  // The size of a forest file without markers: 880008 + 4 + 8 * 5.
  EXPECT_EQ(fs::file_size(path), 880052u);
  // A default-constructed directory_iterator is the end iterator, so this counts the entries. One
  // entry means that no helper file of the save was left behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 1);
}

TEST_F(MapFileTest, SavingKeepsTheModeOfTheFileItReplaces) {
  // data.ini holds the sealed password and is readable by its owner only.
  const mode_t mask = ::umask(022);
  // Under umask 022 a new file gets 0644, as checked at the end. The three modes here differ from
  // that, so a save that creates a new file without carrying the old mode over fails.
  for (const mode_t mode : {0600, 0640, 0755}) {
    // to_string writes the mode in decimal, so 0600 gives data384.ini; what matters is that each
    // mode has its own file.
    const std::string path = PathOf("data" + std::to_string(mode) + ".ini");
    ASSERT_TRUE(WriteFileAtomically(path, std::string("before")));
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_TRUE(WriteFileAtomically(path, std::string("after")));
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    // The mask drops the file type bits from st_mode and keeps the permission bits.
    EXPECT_EQ(status.st_mode & 07777, mode) << std::oct << mode;
  }
  // There is no earlier file to take a mode from, so the umask applies. It must still be 022 when
  // this file is created.
  const std::string fresh = PathOf("new.ini");
  ASSERT_TRUE(WriteFileAtomically(fresh, std::string("new")));
  ::umask(mask);
  EXPECT_EQ(fs::status(fresh).permissions(), fs::perms(0644));
}

TEST_F(MapFileTest, ReadingTakesAFileOfExactlyTheSizeLimit) {
  const std::string path = PathOf("limit.bin");
  // The limit is inclusive: 99 and 100 bytes are read, 101 are refused with the actual size in the
  // message.
  for (const std::size_t size : {99u, 100u, 101u}) {
    ASSERT_TRUE(WriteFileAtomically(path, std::string(size, 'x')));
    const auto bytes = ReadWholeFile(path, 100);
    EXPECT_EQ(bool(bytes), size <= 100) << size;
    if (bytes)
      EXPECT_EQ(bytes->size(), size);
    else
      EXPECT_NE(bytes.Message().find("too large (101 bytes)"), std::string::npos)
          << bytes.Message();
  }
}

TEST_F(MapFileTest, AFailedSaveKeepsThePreviousFile) {
  const std::string path = PathOf("keep.qrx");
  ASSERT_TRUE(WriteFileAtomically(path, std::string("previous map")));
  // A folder in the way of the rename: the new image cannot take the name.
  const std::string blocked = PathOf("blocked.qrx");
  fs::create_directories(fs::path(blocked) / "inside");
  const TStatus status = WriteMapFile(*Store, mkLabyrinth, blocked);
  ASSERT_FALSE(status);
  // rfind with position 0 returns 0 only if the message starts with this text. The system's reason
  // behind it is left open.
  EXPECT_EQ(status.Message().rfind("Cannot create file \"" + blocked + "\". ", 0), 0u)
      << status.Message();
  EXPECT_TRUE(fs::is_directory(blocked));
  const TStatus noFolder = WriteMapFile(*Store, mkLabyrinth, PathOf("no/such/folder.qrx"));
  EXPECT_FALSE(noFolder);
  auto kept = ReadWholeFile(path, 100);
  ASSERT_TRUE(kept);
  EXPECT_EQ(std::string(kept->begin(), kept->end()), "previous map");
  // The two entries are keep.qrx and the blocked.qrx folder; the iterator does not descend into
  // it. A third would be a leftover of one of the failed saves.
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), 2);
}

// The first five fields are passed to MapFileName in this order; Name is the result expected from
// them.
struct TNameCase {
  TMapKind Kind;
  bool AutoSave;
  const char* Nick;
  const char* Date;
  const char* Separators;
  const char* Name;
};

TEST(MapFileNameTest, BuildsDateNickAndKindSuffix) {
  // The kind's mark stands before "_AutoSave" for forests and after it for castles, while
  // labyrinths have none. Nicks are cut to 20 characters, not bytes: the 22 Cyrillic letters lose
  // their last two. Slashes in a nick become dashes, so "../../etc/x" stays a plain file name and
  // cannot lead to another folder.
  const TNameCase cases[] = {
      {mkLabyrinth, false, "Странник", "21.12.2008", ".", "21-12-2008_Странник.qrx"},
      {mkLabyrinth, true, "Странник", "21.12.2008", ".", "21-12-2008_Странник_AutoSave.qrx"},
      {mkCastle, false, "a", "21.12.2008", ".", "21-12-2008_a_Castle.qrx"},
      {mkCastle, true, "a", "21.12.2008", ".", "21-12-2008_a_AutoSave_Castle.qrx"},
      {mkForest, false, "a", "21.12.2008", ".", "21-12-2008_a_100x100.qrx"},
      {mkForest, true, "a", "21.12.2008", ".", "21-12-2008_a_100x100_AutoSave.qrx"},
      {mkLabyrinth, false, "", "21.12.2008", ".", "21-12-2008_.qrx"},
      {mkLabyrinth, false, "абвгдежзийклмнопрстуфх", "1.2.09", ".",
       "1-2-09_абвгдежзийклмнопрсту.qrx"},
      // The castle name of a manual save replaces "." only; a path separator never stays.
      {mkCastle, false, "a", "2008-12-21", "-", "2008-12-21_a_Castle.qrx"},
      {mkCastle, false, "a", "12/21/08", "/", "12-21-08_a_Castle.qrx"},
      {mkCastle, true, "a", "12/21/08", "/", "12-21-08_a_AutoSave_Castle.qrx"},
      {mkLabyrinth, true, "../../etc/x", "21.12.2008", ".", "21-12-2008_..-..-etc-x_AutoSave.qrx"},
      // Only the auto-save of castles takes the system's date separators.
      {mkCastle, false, "a", "21,12,2008", ",", "21,12,2008_a_Castle.qrx"},
      {mkCastle, true, "a", "21,12,2008", ",", "21-12-2008_a_AutoSave_Castle.qrx"},
  };
  for (const TNameCase& name : cases) {
    EXPECT_EQ(MapFileName(name.Kind, name.AutoSave, name.Nick, name.Date, name.Separators),
              name.Name);
  }
}

}  // namespace
}  // namespace kronvel
