/*
 * Takes the demo game's pages apart by plain text search, with no HTML parser, so tests can
 * compare a page with the map. Between cuts out the markup inside tags, and Tables applies it
 * three times, for tables, rows and cells. ReadShownCell builds on this: it reads the position
 * from the first table, the sides and ways from the second, and the trap and flag from the title
 * image. The searches suit flat markup, since the first closing tag found ends a piece.
 */
#include "PageScan.h"

#include <array>
#include <cstdio>
#include <regex>
#include <utility>

namespace kronvel::demogame::test {
namespace {

// The opening is given without its ">", so attributes may follow: with "<td", the markup "<td
// id=a>x</td>" gives "x". A piece without a closing tag ends the search, and the pieces before it
// are kept.
std::vector<std::string> Between(std::string_view html, std::string_view open,
                                 std::string_view close) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  while ((at = html.find(open, at)) != std::string_view::npos) {
    const std::size_t start = html.find('>', at) + 1;
    const std::size_t end = html.find(close, start);
    if (end == std::string_view::npos)
      break;
    pieces.emplace_back(html.substr(start, end - start));
    at = end + close.size();
  }
  return pieces;
}

constexpr std::array<std::pair<const char*, TWallKind>, 7> kDoorPictures = {{
    {"/go2.gif", wkRedDoor},
    {"/go4.gif", wkBlueDoor},
    {"/go3.gif", wkGreenDoor},
    {"/go5.gif", wkWhiteDoor},
    {"/go6.gif", wkIronDoor},
    {"/go7.gif", wkGoldDoor},
    {"/go10_s.gif", wkSimpleDoor},
}};

constexpr std::string_view kMoveLink = "onclick=javascript:goTo(";

bool HasMove(const std::string& slot, char digit) {
  const std::size_t at = slot.find(kMoveLink);
  // The length is checked before the character after the link text is read, as the slot may end
  // there.
  return at != std::string::npos && at + kMoveLink.size() < slot.size() &&
         slot[at + kMoveLink.size()] == digit;
}

// A door picture decides before the link does, so a door is reported with or without a link. With
// no door picture, the move link alone tells a passage from a wall.
TWallKind Side(const std::string& slot, char digit) {
  for (const auto& [picture, kind] : kDoorPictures) {
    if (slot.find(picture) != std::string::npos)
      return kind;
  }
  return HasMove(slot, digit) ? wkPassage : wkWall;
}

}  // namespace

std::vector<TTable> Tables(std::string_view html) {
  std::vector<TTable> tables;
  for (const std::string& table : Between(html, "<table", "</table>")) {
    TTable rows;
    for (const std::string& row : Between(table, "<tr", "</tr>")) {
      rows.push_back(Between(row, "<td", "</td>"));
    }
    tables.push_back(std::move(rows));
  }
  return tables;
}

std::string RenderedText(std::string_view html) {
  std::string text;
  bool inTag = false;
  // The order of the checks keeps both brackets out of the text: "<" opens the tag before the
  // copy, ">" closes it after. "a<br>b" gives "a", a line break, "b". Entities such as &lt; stay
  // as written.
  for (std::size_t i = 0; i < html.size(); ++i) {
    if (html.substr(i, 4) == "<br>")
      text += '\n';
    if (html[i] == '<')
      inTag = true;
    if (!inTag)
      text += html[i];
    if (html[i] == '>')
      inTag = false;
  }
  return text;
}

std::optional<std::string> DivisionMarkup(std::string_view html, std::string_view id) {
  const std::string open = "<div id=" + std::string(id) + ">";
  const std::size_t start = html.find(open);
  if (start == std::string_view::npos)
    return std::nullopt;
  const std::size_t from = start + open.size();
  // Without a closing tag the count runs past the end, and substr then takes the rest of the page.
  return std::string(html.substr(from, html.find("</div>", from) - from));
}

std::optional<std::string> AttributeOf(std::string_view html, std::string_view tagStart,
                                       std::string_view attribute) {
  const std::size_t tag = html.find(tagStart);
  if (tag == std::string_view::npos)
    return std::nullopt;
  const std::string_view rest = html.substr(tag, html.find('>', tag) - tag);
  // The leading space keeps "src" from matching the end of a longer name such as "data-src".
  const std::string key = " " + std::string(attribute) + "=";
  const std::size_t at = rest.find(key);
  if (at == std::string_view::npos)
    return std::nullopt;
  std::string_view value = rest.substr(at + key.size());
  // A quoted value runs to the next quote, an unquoted one to the next space or the end of the
  // tag.
  if (!value.empty() && value.front() == '"')
    return std::string(value.substr(1, value.find('"', 1) - 1));
  return std::string(value.substr(0, value.find(' ')));
}

std::vector<TFrame> Frames(std::string_view html) {
  std::vector<TFrame> frames;
  static const std::regex frame(R"(<frame name=(\w+) src=("[^"]*"|[^ >]+)>)");
  // The iterators point into this string, so it must outlive the loop.
  const std::string text(html);
  for (auto it = std::sregex_iterator(text.begin(), text.end(), frame);
       it != std::sregex_iterator(); ++it) {
    std::string source = (*it)[2].str();
    if (source.front() == '"')
      source = source.substr(1, source.size() - 2);
    frames.push_back({(*it)[1].str(), source});
  }
  return frames;
}

std::optional<TShownCell> ReadShownCell(std::string_view html, TMapKind kind) {
  const std::vector<TTable> tables = Tables(html);
  if (tables.size() < 2 || tables[0].empty() || tables[0][0].size() < 2)
    return std::nullopt;
  // "Ур", the level, a blank, then "(x, y)".
  const std::string positionText = RenderedText(tables[0][0][1]);
  const std::string_view prefix = "Ур";
  int level = -1;
  int x = -1;
  int y = -1;
  int consumed = 0;
  // sscanf does not count %n, so three numbers make a full match. "Ур3 (12, 7)" is 4 bytes of
  // prefix and 9 consumed, 13 in all; trailing text breaks the sum, and so does a missing ")",
  // which leaves consumed at 0.
  if (positionText.rfind(prefix, 0) != 0 ||
      std::sscanf(positionText.c_str() + prefix.size(), "%d (%d, %d)%n", &level, &x, &y,
                  &consumed) != 3 ||
      positionText.size() != prefix.size() + static_cast<std::size_t>(consumed)) {
    return std::nullopt;
  }
  std::vector<std::string> cells;
  for (const auto& row : tables[1])
    cells.insert(cells.end(), row.begin(), row.end());
  if (cells.size() != 11)
    return std::nullopt;
  // After the two heading cells the slots run row by row from 0 to 8. The edge slots 1, 3, 5 and 7
  // are top, left, right and bottom, corners 0, 2 and 8 hold the exit, the way up and the way
  // down, and 4 is the centre.
  const std::vector<std::string> slot(cells.begin() + 2, cells.end());
  TShownCell shown;
  shown.Level = level;
  shown.X = x;
  shown.Y = y;
  TMapCell& cell = shown.Cell;
  cell.Exit = HasMove(slot[0], '7') ? 1 : 0;
  cell.WayUp = HasMove(slot[2], '5') ? 1 : 0;
  cell.WayDown = HasMove(slot[8], '6') ? 1 : 0;
  cell.Top = Side(slot[1], '3');
  cell.Left = Side(slot[3], '1');
  cell.Right = Side(slot[5], '2');
  cell.Bottom = Side(slot[7], '4');
  cell.Known = 1;
  cell.TrapKind = kind == mkForest ? kTrapKindForestBlank : 0;
  const std::string source = AttributeOf(html, "<img id=title_img", "src").value_or("");
  // The index of the first trap name found in the picture's address is also the trap kind stored.
  // Forest pages skip the search and keep the blank kind set above.
  for (std::size_t trap = 0; kind != mkForest && trap < TTrapNames.size(); ++trap) {
    if (source.find(TTrapNames[trap]) != std::string::npos) {
      cell.Trap = 1;
      cell.TrapKind = static_cast<std::uint8_t>(trap);
      break;
    }
  }
  if (kind == mkCastle && source.find("flags/default.gif") != std::string::npos)
    cell.Flag = 1;
  return shown;
}

}  // namespace kronvel::demogame::test
