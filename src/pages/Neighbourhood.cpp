/*
 * Turns the markup of nine neighbouring map places into one map cell. NeighbourhoodReader drops
 * the leading entries of the grid list, then uses LinkLeads for the ways up, down and out and Side
 * for the four walls. Both compare the digit of a slot's first move link with the digit expected
 * there, but Side looks for a door picture first. The first bad link stops the remaining slots,
 * and its error is returned instead of the cell.
 */
#include "pages/Neighbourhood.h"

#include <array>
#include <utility>

#include "core/CodePage1251.h"
#include "pages/PageText.h"

namespace kronvel {
namespace {

// The leading slash ties a match to the start of a file name, so "/go2.gif" is not found in
// "/logo2.gif".
constexpr std::array<std::pair<std::string_view, TWallKind>, 7> kDoorPictures = {{
    {"/go2.gif", wkRedDoor},
    {"/go4.gif", wkBlueDoor},
    {"/go3.gif", wkGreenDoor},
    {"/go5.gif", wkWhiteDoor},
    {"/go6.gif", wkIronDoor},
    {"/go7.gif", wkGoldDoor},
    {"/go10_s.gif", wkSimpleDoor},
}};

constexpr std::size_t kSkippedEntries = 3;
constexpr std::size_t kSlotCount = 9;

constexpr std::array<const char*, kSlotCount> kSlotNames = {"upper left", "top",    "upper right",
                                                            "left",       "own",    "right",
                                                            "lower left", "bottom", "lower right"};

// The direction digit of the slot's first move link: nothing when there is
// no link, an error when the link has no digit after it.
std::variant<std::monostate, int, TPageError> LinkDigit(std::string_view html, std::size_t slot) {
  const std::size_t at = html.find(kMoveLink);
  if (at == std::string_view::npos)
    return std::monostate{};
  // One digit is read and the rest ignored: "goTo(35" gives 3.
  const std::size_t digitAt = at + kMoveLink.size();
  if (digitAt < html.size() && html[digitAt] >= '0' && html[digitAt] <= '9') {
    return html[digitAt] - '0';
  }
  const std::string found =
      digitAt < html.size() ? QuoteForMessage(Utf8Prefix(html.substr(digitAt), 1)) : "nothing";
  return TPageError{peConversion, std::string("The move link of the ") + kSlotNames[slot] +
                                      " neighbourhood cell has " + found +
                                      " where its direction digit belongs, which is not a number."};
}

// 1 when the slot's first link leads in the direction, 0 when not or when
// it has none; nothing on a conversion error (kept in `error`).
std::optional<std::uint8_t> LinkLeads(std::string_view html, std::size_t slot, int digit,
                                      std::optional<TPageError>& error) {
  auto found = LinkDigit(html, slot);
  if (auto* failure = std::get_if<TPageError>(&found)) {
    error = std::move(*failure);
    return std::nullopt;
  }
  const int* leads = std::get_if<int>(&found);
  return static_cast<std::uint8_t>(leads != nullptr && *leads == digit);
}

// The door test comes before the link is read, so a bad link on a door side raises no error.
// Without a door, the top slot (digit 3) is a passage when its link has a 3, and a wall when it
// has another digit or no link.
std::optional<TWallKind> Side(std::string_view html, std::size_t slot, int digit,
                              std::optional<TPageError>& error) {
  // A door with a link is still a door.
  if (auto door = DoorKindOf(html))
    return door;
  const auto leads = LinkLeads(html, slot, digit, error);
  if (!leads)
    return std::nullopt;
  return *leads ? wkPassage : wkWall;
}

}  // namespace

std::optional<TWallKind> DoorKindOf(std::string_view html) {
  for (const auto& [picture, kind] : kDoorPictures) {
    if (Contains(html, picture))
      return kind;
  }
  return std::nullopt;
}

TNeighbourhood NeighbourhoodReader(std::vector<std::string>& gridList) {
  // At least 3 + 9 = 12 entries are needed; a shorter list is left untouched, and entries past the
  // twelfth are ignored. After the erase slot 0 is the upper left and slot 8 the lower right; slot
  // 4, the player's own, is not read.
  if (gridList.size() < kSkippedEntries + kSlotCount)
    return std::monostate{};
  gridList.erase(gridList.begin(), gridList.begin() + kSkippedEntries);
  const auto slot = [&](std::size_t index) { return std::string_view(gridList[index]); };
  std::optional<TPageError> error;
  TMapCell cell;
  const auto flag = [&](std::size_t index, int digit, std::uint8_t& target) {
    if (error)
      return;
    if (auto leads = LinkLeads(slot(index), index, digit, error))
      target = *leads;
  };
  flag(0, 7, cell.Exit);
  flag(2, 5, cell.WayUp);
  flag(8, 6, cell.WayDown);
  const auto side = [&](std::size_t index, int digit, TWallKind& target) {
    if (error)
      return;
    if (auto kind = Side(slot(index), index, digit, error))
      target = *kind;
  };
  side(1, 3, cell.Top);
  side(3, 1, cell.Left);
  side(5, 2, cell.Right);
  side(7, 4, cell.Bottom);
  if (error)
    return *std::move(error);
  return cell;
}

}  // namespace kronvel
