/*
 * Checks how the markers of one map kind are gathered into a single list, filtered by text and
 * sorted. Each case builds the same store afresh and varies the kind, the filter and the expected
 * rows. Case folding is also tested directly at the end.
 */
#include <gtest/gtest.h>

#include "map/MapEditing.h"
#include "map/MarkerList.h"

namespace kronvel {
namespace {

struct TListCase {
  const char* Name;
  TMapKind Kind;
  const char* Filter;
  std::vector<TMarkerRow> Expected;
};

// Markers on three labyrinths out of order, and one castle marker.
std::unique_ptr<TMapStore> MarkedStore() {
  auto store = TMapStore::Create();
  // The numbers are level, column and row; the map is the index given to MarkersOf. This marker is
  // expected back as kChest.
  SetMarker(store->MarkersOf(mkLabyrinth, 0), 2, 5, 5, "Сундук");
  SetMarker(store->MarkersOf(mkLabyrinth, 0), 0, 9, 1, "exit");
  SetMarker(store->MarkersOf(mkLabyrinth, 3), 0, 3, 7, "ЁЛКА и Exit");
  SetMarker(store->MarkersOf(mkLabyrinth, 1), 0, 3, 7, "сундук с ключом");
  SetMarker(store->MarkersOf(mkLabyrinth, 1), 0, 3, 2, "ключ");
  SetMarker(store->MarkersOf(mkCastle, 2), 1, 4, 4, "трон");
  return store;
}

// GoogleTest finds this through argument-dependent lookup, so it must stay in the namespace of
// TListCase.
void PrintTo(const TListCase& c, std::ostream* os) {
  *os << c.Name;
}

class MarkerListTest : public ::testing::TestWithParam<TListCase> {};

TEST_P(MarkerListTest, CollectsFiltersAndSorts) {
  const TListCase& c = GetParam();
  const auto store = MarkedStore();
  EXPECT_EQ(CollectMarkers(*store, c.Kind, c.Filter), c.Expected) << c.Name;
}

const TMarkerRow kExit{0, 0, 9, 1, "exit"};
const TMarkerRow kTree{3, 0, 3, 7, "ЁЛКА и Exit"};
const TMarkerRow kChestKey{1, 0, 3, 7, "сундук с ключом"};
const TMarkerRow kKey{1, 0, 3, 2, "ключ"};
const TMarkerRow kChest{0, 2, 5, 5, "Сундук"};

// In the first case kChestKey and kTree share level 0, column 3, row 7, so map 1 goes before map
// 3. kChest is last for its level 2, although its map is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, MarkerListTest,
    ::testing::Values(TListCase{"every marker by level, column, row, map",
                                mkLabyrinth,
                                "",
                                {kKey, kChestKey, kTree, kExit, kChest}},
                      TListCase{"Latin case folded", mkLabyrinth, "EXIT", {kTree, kExit}},
                      TListCase{"Cyrillic case folded", mkLabyrinth, "СУНДУК", {kChestKey, kChest}},
                      TListCase{"Ё folded", mkLabyrinth, "ёлка", {kTree}},
                      TListCase{"part of a word", mkLabyrinth, "люч", {kKey, kChestKey}},
                      TListCase{"nothing holds it", mkLabyrinth, "дракон", {}},
                      TListCase{"another kind's maps", mkCastle, "", {{2, 1, 4, 4, "трон"}}},
                      TListCase{"a kind without markers", mkForest, "", {}}));

TEST(FoldCaseTest, SmallLettersAndOtherBytesStay) {
  // In UTF-8 п is D0 BF but р is D1 80, so folding Р must change the first byte as well as the
  // second.
  EXPECT_EQ(FoldCase("АБВ Ёё Яя Пп Рр abc XYZ 12"), "абв ёё яя пп рр abc xyz 12");
  EXPECT_EQ(FoldCase("\xD0"), "\xD0");  // a cut sequence is kept as it is
}

}  // namespace
}  // namespace kronvel
