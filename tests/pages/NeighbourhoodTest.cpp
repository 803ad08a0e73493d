#include <gtest/gtest.h>

#include "PageBuilder.h"
#include "pages/Neighbourhood.h"

namespace kronvel {
namespace {

using testing::Door;
using testing::Link;
using testing::TSlots;

std::vector<std::string> GridListOf(const TSlots& slots) {
  std::vector<std::string> list = {"Ур1 (2, 3)", "<th>a</th>", "<th>b</th>"};
  list.insert(list.end(), slots.begin(), slots.end());
  return list;
}

TNeighbourhood Read(const TSlots& slots) {
  auto list = GridListOf(slots);
  return NeighbourhoodReader(list);
}

TEST(Neighbourhood, TopSideFromItsSlot) {
  struct TCase {
    std::string Html;
    TWallKind Side;
  };
  const TCase cases[] = {
      {Link(3), wkPassage},
      {Door("/go3.gif") + Link(3), wkGreenDoor},  // a door with a link is still a door
      {Link(4), wkWall},                          // a link the wrong way
      {"", wkWall},
      {"<img src=/img/room.gif>", wkWall},
      {Link(4) + Link(3), wkWall},  // only the first link counts
      {Door("/go2.gif"), wkRedDoor},
      {Door("/go4.gif") + Door("/go3.gif"), wkBlueDoor},  // the table order decides
      {Door("/go5.gif"), wkWhiteDoor},
      {Door("/go6.gif"), wkIronDoor},
      {Door("/go7.gif"), wkGoldDoor},
      {Door("/go10_s.gif"), wkSimpleDoor},
      {Door("/GO2.gif") + Link(3), wkPassage},  // searches are case-sensitive
  };
  for (const TCase& c : cases) {
    TSlots slots;
    slots[1] = c.Html;
    const auto result = Read(slots);
    ASSERT_TRUE(std::holds_alternative<TMapCell>(result)) << c.Html;
    EXPECT_EQ(std::get<TMapCell>(result).Top, c.Side) << c.Html;
  }
}

TEST(Neighbourhood, EachSlotHasItsOwnDirection) {
  TSlots slots = testing::OpenSlots();
  slots[0] = Link(7);
  slots[2] = Link(5);
  slots[8] = Link(6);
  TMapCell cell = std::get<TMapCell>(Read(slots));
  EXPECT_EQ(cell, (TMapCell{wkPassage, wkPassage, wkPassage, wkPassage, 1, 1, 1, 0, 0, 0, 0}));

  // The same links one slot along lead nowhere.
  TSlots shifted;
  for (std::size_t i = 0; i + 1 < slots.size(); ++i)
    shifted[i + 1] = slots[i];
  shifted[0] = slots[8];
  cell = std::get<TMapCell>(Read(shifted));
  EXPECT_EQ(cell, (TMapCell{wkWall, wkWall, wkWall, wkWall, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(Neighbourhood, NeedsTwelveEntries) {
  std::vector<std::string> list = GridListOf(testing::OpenSlots());
  list.pop_back();
  EXPECT_TRUE(std::holds_alternative<std::monostate>(NeighbourhoodReader(list)));
  EXPECT_EQ(list.size(), 11u);

  // The first three entries and those after the twelfth are not read.
  list = {Link(7), Link(7), Link(7)};
  const TSlots walled = testing::WalledSlots();
  list.insert(list.end(), walled.begin(), walled.end());
  list.push_back(Link(3));
  const auto read = NeighbourhoodReader(list);
  ASSERT_TRUE(std::holds_alternative<TMapCell>(read));
  EXPECT_EQ(std::get<TMapCell>(read),
            (TMapCell{wkWall, wkWall, wkWall, wkWall, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(list.size(), 10u);  // the three are removed
}

TEST(Neighbourhood, ALinkWithoutADigitIsAConversionError) {
  for (std::size_t slot : {0u, 2u, 8u, 1u, 3u, 5u, 7u}) {
    TSlots slots;
    slots[slot] = "<a onclick=javascript:goTo(x)>";
    const auto result = Read(slots);
    ASSERT_TRUE(std::holds_alternative<TPageError>(result)) << slot;
    EXPECT_EQ(std::get<TPageError>(result).Kind, peConversion);
    EXPECT_NE(std::get<TPageError>(result).Message.find("\"x\""), std::string::npos);
  }
  TSlots slots;
  slots[7] = "<b>onclick=javascript:goTo(";  // nothing after the link at all
  EXPECT_TRUE(std::holds_alternative<TPageError>(Read(slots)));
  // A door beats the link, so its broken digit is never read.
  slots[7] = Door("/go5.gif") + "<a onclick=javascript:goTo(?)>";
  EXPECT_EQ(std::get<TMapCell>(Read(slots)).Bottom, wkWhiteDoor);
  // Slots 4 and 6 are not read at all.
  slots = TSlots{};
  slots[4] = slots[6] = "<a onclick=javascript:goTo(?)>";
  EXPECT_TRUE(std::holds_alternative<TMapCell>(Read(slots)));
}

}  // namespace
}  // namespace kronvel
