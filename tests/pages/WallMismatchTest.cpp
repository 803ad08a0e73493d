/*
 * Checks when a page is taken to contradict the stored map. WallsContradict compares two cells
 * side by side, and TWallMismatchRun counts the disagreeing pages in a row and tells from the
 * third one on.
 */
#include "pages/WallMismatch.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "KnownCells.h"

namespace kronvel {
namespace {

TEST(WallsContradictTest, OnlyAWallAgainstAPassageOfAKnownCellDisagrees) {
  // The sides are top, right, bottom and left, so the left side is the one the map has not seen.
  const TMapCell known = test::KnownCell(wkWall, wkPassage, wkRedDoor, wkUnknown);
  EXPECT_FALSE(WallsContradict(known, known));
  EXPECT_TRUE(WallsContradict(known, test::KnownCell(wkPassage, wkPassage, wkRedDoor, wkWall)));
  EXPECT_TRUE(WallsContradict(known, test::KnownCell(wkWall, wkWall, wkRedDoor, wkWall)));
  // A door opened or shut, and a side the map never saw, are no disagreement.
  EXPECT_FALSE(WallsContradict(known, test::KnownCell(wkWall, wkPassage, wkPassage, wkWall)));
  EXPECT_FALSE(WallsContradict(known, test::KnownCell(wkUnknown, wkPassage, wkRedDoor, wkPassage)));
  // Top and right now oppose the page, but a cell that is not known cannot contradict anything.
  TMapCell unknown = known;
  unknown.Known = 0;
  EXPECT_FALSE(WallsContradict(unknown, test::KnownCell(wkPassage, wkWall, wkWall, wkWall)));
}

// Told is the answer to the last page only, so a run that was told and then ended expects false.
struct TRunCase {
  const char* Name;
  std::vector<std::optional<bool>> Pages;  // true: disagreed, none: unknown cell
  bool Told;
};

class WallMismatchRunTest : public testing::TestWithParam<TRunCase> {};

TEST_P(WallMismatchRunTest, ToldFromTheThirdDisagreeingPageInARow) {
  TWallMismatchRun run;
  bool told = false;
  for (const std::optional<bool>& page : GetParam().Pages)
    told = run.Page(page);
  EXPECT_EQ(told, GetParam().Told) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WallMismatchRunTest,
    testing::Values(TRunCase{"two", {true, true}, false},
                    TRunCase{"three", {true, true, true}, true},
                    TRunCase{"four", {true, true, true, true}, true},
                    TRunCase{"a match resets", {true, true, false, true, true}, false},
                    TRunCase{"a match ends a told run", {true, true, true, false}, false},
                    TRunCase{"unknown cells count neither way",
                             {true, std::nullopt, true, std::nullopt, true},
                             true}));

TEST(WallMismatchResetTest, AnotherMapStartsAfresh) {
  TWallMismatchRun run;
  run.Page(true);
  run.Page(true);
  run.Reset();
  // Without the reset this would be the third page in a row and would be told.
  EXPECT_FALSE(run.Page(true));
  EXPECT_EQ(run.PagesInARow(), 1);
}

}  // namespace
}  // namespace kronvel
