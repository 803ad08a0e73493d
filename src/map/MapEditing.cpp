/*
 * Holds the rules of hand edits: the marker list, and the cell commands for traps, descents, flags
 * and cell texts. The trap, descent and flag commands leave the store as it is; they copy the
 * pointed cell, change the copy and return it as a TCellWrite for the caller to carry out.
 * SetMarker, DeleteMarker and ClearCellInfo write at once. Cell commands go through PointedCell,
 * which refuses a place outside the map or an invalid shown level.
 */
#include "map/MapEditing.h"

#include "core/CodePage1251.h"

namespace kronvel {
namespace {

// Takes the blank and all control characters. The argument is unsigned so that the bytes of
// non-ASCII letters, 128 and above, are not mistaken for negative values and trimmed.
bool IsTrimmed(unsigned char c) {
  return c <= ' ';
}

bool ShownLevelValid(const TMapStore& store) {
  return store.ShownLevel >= 0 && store.ShownLevel < kLevelCount;
}

// The pointed cell of the active map at the shown level, if the command can
// act on it.
const TMapCell* PointedCell(const TMapStore& store, int x, int y) {
  if (!IsMapCell(store.MapKind, x, y) || !ShownLevelValid(store))
    return nullptr;
  const TActiveMap active = store.ActiveMap();
  const int level = active.Kind == mkForest ? 0 : store.ShownLevel;
  return &store.CellAt(active.Kind, active.Index, level, x, y);
}

std::optional<TCellWrite> WriteOf(const TMapStore& store, int x, int y, void (*change)(TMapCell&)) {
  const TMapCell* cell = PointedCell(store, x, y);
  if (cell == nullptr)
    return std::nullopt;
  // The cell is copied whole, so a command that sets one field carries the rest of the record
  // along unchanged.
  TCellWrite write{store.ShownLevel, x, y, *cell};
  change(write.Cell);
  return write;
}

}  // namespace

bool IsMapCell(TMapKind kind, int x, int y) {
  const int size = TMapStore::MapSize(kind);
  return x >= 1 && x <= size && y >= 1 && y <= size;
}

int FindMarker(const TLevelMarkers& markers, int level, int x, int y) {
  // Returns the first match; SetMarker keeps places unique by reusing the marker it finds.
  for (std::size_t i = 0; i < markers.Items.size(); ++i) {
    const TMarker& marker = markers.Items[i];
    if (marker.Level == level && marker.X == x && marker.Y == y)
      return static_cast<int>(i);
  }
  return -1;
}

std::string MarkerTextAt(const TLevelMarkers& markers, int level, int x, int y) {
  const int index = FindMarker(markers, level, x, y);
  // An empty result can mean no marker or a marker with empty text; FindMarker tells the two
  // apart.
  return index < 0 ? std::string() : markers.Items[static_cast<std::size_t>(index)].Text;
}

void SetMarker(TLevelMarkers& markers, int level, int x, int y, std::string_view text) {
  int index = FindMarker(markers, level, x, y);
  if (index < 0) {
    markers.Items.emplace_back();
    index = static_cast<int>(markers.Items.size()) - 1;
  }
  TMarker& marker = markers.Items[static_cast<std::size_t>(index)];
  marker.Level = level;
  // Coordinates are kept in one byte each, so the caller must pass values that fit, or FindMarker
  // will not find the marker again.
  marker.X = static_cast<std::uint8_t>(x);
  marker.Y = static_cast<std::uint8_t>(y);
  marker.Text = Utf8Prefix(text, kMarkerTextCapacity);
  // Count repeats the size of Items and has to be set after each insertion or removal.
  markers.Count = static_cast<std::int32_t>(markers.Items.size());
}

bool DeleteMarker(TLevelMarkers& markers, int level, int x, int y) {
  const int index = FindMarker(markers, level, x, y);
  if (index < 0)
    return false;
  // Later markers move down by one, so an index found before this call may no longer fit.
  markers.Items.erase(markers.Items.begin() + index);
  markers.Count = static_cast<std::int32_t>(markers.Items.size());
  return true;
}

std::string DeleteMarkerQuestion(std::string_view question, std::string_view markerText) {
  std::size_t first = 0;
  std::size_t last = markerText.size();
  // Trims only the text shown in the question. A text of nothing but blanks leaves an empty pair
  // of quotes.
  while (first < last && IsTrimmed(static_cast<unsigned char>(markerText[first])))
    ++first;
  while (last > first && IsTrimmed(static_cast<unsigned char>(markerText[last - 1])))
    --last;
  std::string text(question);
  text += "\r\"";
  text += markerText.substr(first, last - first);
  text += "\"?";
  return text;
}

std::string QuickMarkerText(std::string_view text, int& markerCounter) {
  if (!text.empty())
    return std::string(text);
  // The counter moves only when a number is used as text: at 4, an empty text gives "5", while a
  // typed text leaves it at 4.
  ++markerCounter;
  return std::to_string(markerCounter);
}

std::optional<TCellWrite> MarkTrap(const TMapStore& store, int x, int y) {
  return WriteOf(store, x, y, [](TMapCell& cell) {
    cell.Trap = 1;
    cell.TrapKind = kTrapKindByHand;
  });
}

std::optional<TCellWrite> RemoveTrap(const TMapStore& store, int x, int y) {
  // Only the Trap mark is reset; TrapKind stays in the record.
  return WriteOf(store, x, y, [](TMapCell& cell) { cell.Trap = 0; });
}

std::vector<TCellWrite> SetDescent(const TMapStore& store, int x, int y, bool present) {
  std::vector<TCellWrite> writes;
  // A forest has one level: a descent there would lead nowhere.
  if (store.MapKind == mkForest)
    return writes;
  const TMapCell* cell = PointedCell(store, x, y);
  if (cell == nullptr)
    return writes;
  const std::uint8_t value = present ? 1 : 0;
  writes.push_back({store.ShownLevel, x, y, *cell});
  writes.back().Cell.WayDown = value;
  // A descent has two ends, WayDown here and WayUp in the same cell one level lower, and both get
  // the same value when it is set or removed. On the last level there is nothing below, so only
  // the first write is returned.
  const int below = store.ShownLevel + 1;
  if (below < kLevelCount) {
    const TActiveMap active = store.ActiveMap();
    writes.push_back({below, x, y, store.CellAt(active.Kind, active.Index, below, x, y)});
    writes.back().Cell.WayUp = value;
  }
  return writes;
}

std::optional<TCellWrite> SetFlag(const TMapStore& store, int x, int y, bool present) {
  if (store.MapKind != mkCastle)
    return std::nullopt;
  // WriteOf takes a plain function pointer, which a capturing lambda cannot become, so each value
  // of present has its own lambda.
  if (present)
    return WriteOf(store, x, y, [](TMapCell& cell) { cell.Flag = 1; });
  return WriteOf(store, x, y, [](TMapCell& cell) { cell.Flag = 0; });
}

bool ClearCellInfo(TMapStore& store, int x, int y) {
  // Returns true whenever the cell can be pointed at, even if its texts were empty already.
  if (PointedCell(store, x, y) == nullptr)
    return false;
  TCellTexts texts = store.LutAt(store.ShownLevel, x, y);
  texts.Loot = TLut{};
  if (texts.Mob != nullptr)
    *texts.Mob = TLut{};
  return true;
}

}  // namespace kronvel
