/*
 * Turns one page document into state changes sent through reading.Door and raw entries added to
 * reading.GridList. The position table comes first and settles the player's level and coordinates;
 * loot, mobs, traps and flags are then filed under that cell, so the steps cannot be swapped.
 * Changes are applied as soon as they are parsed, so an error ends the reading but leaves the
 * earlier ones in place. Missing tables or an unreadable level end it without an error, while a
 * malformed coordinate or stamina is reported.
 */
#include "pages/PageDocumentReader.h"

#include <string_view>

#include "pages/MobList.h"
#include "pages/PageText.h"

namespace kronvel {
namespace {

constexpr std::string_view kPickUpCall = "onclick=javascript:pickUp(";
constexpr std::string_view kAttackCall = "onclick=javascript:attackPlayer(-";
constexpr std::string_view kCastleFlag = "flags/default.gif";

TPageError NotANumber(const std::string& what, std::string_view text) {
  return TPageError{peConversion, what + " " + QuoteForMessage(text) + " is not a whole number."};
}

// The coordinates are whatever whole numbers the page gave, so callers ask this before they look
// up the cell's texts or file anything under it.
bool PlayerCellInBounds(const TMapStore& store) {
  return TMapStore::InBounds(store.MapKind, store.PlayerLevel, store.PlayerX, store.PlayerY);
}

TLutMob PlayerTexts(const TMapStore& store) {
  return store.TextsAt(store.PlayerLevel, store.PlayerX, store.PlayerY);
}

// The position text: two leading characters, the level, a blank, and
// somewhere after it "(x, y)". False when the level cannot be read.
TDocumentRead ReadPosition(TPageReading& reading, std::string_view position) {
  const TMapStore& store = reading.Door.Store();
  // From "ab3 (12, 7)" the first two characters go, "3" before the blank is the level, "12" before
  // the comma is x and "7", trimmed, is y.
  std::string_view rest = DropCharacters(position, 2);
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos)
    return {};
  const auto level = ParseWholeNumber(TrimBlanks(rest.substr(0, blank + 1)));
  if (!level)
    return {};
  TPageStateChanged levels{.PlayerLevel = *level};
  // The shown level follows the player only when the page's level differs from the last one read,
  // so another level on view stays there while he moves within one level.
  if (store.LastPageLevel != *level) {
    levels.LastPageLevel = levels.ShownLevel = *level;
    reading.Effects.ShownLevelChanged = true;
  }
  reading.Door.Apply(levels);
  rest = TextAfter(rest, "(");
  const std::string_view xText = TextBefore(rest, ",");
  const auto x = ParseWholeNumber(xText);
  if (!x)
    return {false, NotANumber("The player's x coordinate", xText)};
  reading.Door.Apply(TPageStateChanged{.PlayerX = *x});
  rest = TextAfter(rest, ",");
  const std::string_view yText = TrimBlanks(TextBefore(rest, ")"));
  const auto y = ParseWholeNumber(yText);
  if (!y)
    return {false, NotANumber("The player's y coordinate", yText)};
  reading.Door.Apply(TPageStateChanged{.PlayerY = *y, .PositionKnown = std::uint8_t{1}});
  return {true, std::nullopt};
}

TDocumentRead ReadTables(TPageReading& reading, const TPageDocument& document) {
  const auto& tables = document.Tables;
  if (tables.empty())
    return {};
  const auto& rows = tables[0].Rows;
  if (rows.empty() || rows[0].Cells.size() < 2) {
    return {false, TPageError{peAutomation, "The position table of the page has no second cell."}};
  }
  const std::string_view position = TrimBlanks(rows[0].Cells[1].Text);
  // Entered before it is parsed, the position text precedes the table cells; NeighbourhoodReader
  // takes the list's first three entries as the lead-in to its 3 x 3 block.
  reading.GridList.emplace_back(position);
  TDocumentRead positionRead = ReadPosition(reading, position);
  // A document with a single table has its position applied yet counts as not read, without an
  // error, so ReadLabyrinthPage goes on to the next frame.
  if (!positionRead.Read || tables.size() < 2)
    return {false, std::move(positionRead.Error)};
  for (const TSnapshotRow& row : tables[1].Rows) {
    for (const TSnapshotCell& cell : row.Cells)
      reading.GridList.push_back(cell.Html);
  }
  return {true, std::nullopt};
}

std::optional<TPageError> ReadStamina(TPageReading& reading, std::string_view text) {
  // "HP 85%" gives 85: the part before the first blank is dropped, then everything from the
  // percent sign on; a text without a blank is taken from its start.
  const std::size_t blank = text.find(' ');
  std::string_view value = TrimBlanks(blank == std::string_view::npos ? text : text.substr(blank));
  value = value.substr(0, value.find('%'));
  const auto stamina = ParseWholeNumber(value);
  if (!stamina)
    return NotANumber("The stamina", value);
  reading.Door.Apply(TPageStateChanged{.Stamina = *stamina});
  reading.Effects.StaminaPanel = *stamina;
  return std::nullopt;
}

// The page's call from `call` up to the first ")" after it, without the
// "onclick=javascript:" before it; nothing when the markup has no such call.
std::optional<std::string> PageCall(std::string_view html, std::string_view call) {
  const std::size_t at = html.find(call);
  if (at == std::string_view::npos)
    return std::nullopt;
  const std::size_t close = html.find(')', at);
  // A call without its closing parenthesis is no call that could be run.
  if (close == std::string_view::npos)
    return std::string();
  // The first colon is the one in "javascript:", so "onclick=javascript:pickUp(5)" yields
  // "pickUp(5)".
  const std::string_view whole = html.substr(at, close - at + 1);
  return std::string(whole.substr(whole.find(':') + 1));
}

void ReadLoot(TPageReading& reading, const TSnapshotDivision& division) {
  const TMapStore& store = reading.Door.Store();
  if (!PlayerCellInBounds(store))
    return;
  std::string_view text = division.Text;
  if (const std::size_t feed = text.find('\n'); feed != std::string_view::npos) {
    text.remove_prefix(feed + 1);
  }
  // Starting from the stored loot keeps its script when the division has no pick-up call; a call
  // without its closing parenthesis yields an empty string, which replaces the script.
  TLut loot = PlayerTexts(store).Loot;
  loot.Text = TrimBlanks(text);
  if (auto script = PageCall(division.Html, kPickUpCall))
    loot.Script = std::move(*script);
  reading.Door.Apply(TPageTextsRead{store.PlayerLevel, store.PlayerX, store.PlayerY, loot, {}});
}

void ReadMobs(TPageReading& reading, const TSnapshotDivision& division, bool trimText) {
  const TMapStore& store = reading.Door.Store();
  if (store.MapKind == mkForest || !PlayerCellInBounds(store))
    return;
  TLut mob = PlayerTexts(store).Mob;
  std::vector<std::string> lines =
      SplitLines(trimText ? TrimBlanks(division.Text) : std::string_view(division.Text));
  if (!lines.empty())
    lines.erase(lines.begin());  // the heading
  // With nothing below the heading there is no mob to attack, so the stored script is cleared
  // along with the text.
  if (lines.empty()) {
    mob.Text.clear();
    mob.Script.clear();
  } else {
    // Only lines equal to a listed name are kept, each ended by a carriage return: with Rat and
    // Wolf listed, the lines Rat, Bat, Wolf become "Rat\rWolf\r".
    std::string known;
    for (const std::string& line : lines) {
      if (const std::string* name = FindMob(reading.MobList, line))
        known += *name + "\r";
    }
    mob.Text = std::move(known);
  }
  if (auto script = PageCall(division.Html, kAttackCall))
    mob.Script = std::move(*script);
  reading.Door.Apply(TPageTextsRead{store.PlayerLevel, store.PlayerX, store.PlayerY, {}, mob});
}

bool IsNeighbourhoodDivision(std::string_view id) {
  return id.size() == 2 && id[0] == 'd' && id[1] >= '0' && id[1] <= '9';
}

std::optional<TPageError> ReadDivisions(TPageReading& reading, const TPageDocument& document,
                                        const TDocumentReadMode& mode) {
  for (const TSnapshotDivision& division : document.Divs) {
    if (mode.CollectDivisions && IsNeighbourhoodDivision(division.Id)) {
      reading.GridList.push_back(division.Html);
    }
    if (division.Id == "hru") {
      if (auto error = ReadStamina(reading, division.Text))
        return error;
    } else if (division.Id == "picks") {
      ReadLoot(reading, division);
    } else if (division.Id == "plrs") {
      ReadMobs(reading, division, mode.TrimMobText);
    }
  }
  return std::nullopt;
}

void ReadTitleImages(TPageReading& reading, const TPageDocument& document) {
  const TMapStore& store = reading.Door.Store();
  if (store.MapKind == mkForest)
    return;
  for (const TSnapshotImage& image : document.Images) {
    if (image.Id != "title_img" || !PlayerCellInBounds(store))
      continue;
    const int level = store.PlayerLevel;
    const int x = store.PlayerX;
    const int y = store.PlayerY;
    // The first name found in the picture's address wins and its index is what gets reported, so
    // the order of TTrapNames carries meaning.
    for (std::size_t trap = 0; trap < TTrapNames.size(); ++trap) {
      if (Contains(image.Src, TTrapNames[trap])) {
        reading.Door.Apply(TPageTrapSeen{level, x, y, static_cast<std::uint8_t>(trap)});
        break;
      }
    }
    if (store.MapKind == mkCastle && Contains(image.Src, kCastleFlag))
      reading.Door.Apply(TPageFlagSeen{level, x, y});
  }
}

}  // namespace

std::optional<TPageError> UnreadableDocument(const TPageDocument& document) {
  if (!document.Error)
    return std::nullopt;
  const std::string& frame = document.Name.empty() ? document.Url : document.Name;
  return TPageError{peAutomation,
                    "The frame " + QuoteForMessage(frame) + " cannot be read: " + *document.Error};
}

TDocumentRead ReadGameDocument(TPageReading& reading, const TPageDocument& document,
                               const TDocumentReadMode& mode) {
  if (auto error = UnreadableDocument(document))
    return {false, std::move(error)};
  TDocumentRead tables = ReadTables(reading, document);
  if (!tables.Read)
    return tables;
  // Read stays true beside the error because the tables were taken in; a caller must look at Error
  // before Read, as ReadLabyrinthPage does.
  if (auto error = ReadDivisions(reading, document, mode))
    return {true, std::move(error)};
  ReadTitleImages(reading, document);
  return {true, std::nullopt};
}

}  // namespace kronvel
