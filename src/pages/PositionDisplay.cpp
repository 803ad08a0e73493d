#include "pages/PositionDisplay.h"

namespace kronvel {
namespace {

// The decimal digits of a level or coordinate (0..100), without leading zeros.
char* PutNumber(char* at, int number) {
  if (number >= 100)
    *at++ = static_cast<char>('0' + number / 100);
  if (number >= 10)
    *at++ = static_cast<char>('0' + number / 10 % 10);
  *at++ = static_cast<char>('0' + number % 10);
  return at;
}

// "L-", level, " ", x, "x", y, "; ", built in place and appended at once.
void AppendEntry(std::string& text, int level, int x, int y) {
  char entry[16] = {'L', '-'};
  char* at = PutNumber(entry + 2, level);
  *at++ = ' ';
  at = PutNumber(at, x);
  *at++ = 'x';
  at = PutNumber(at, y);
  *at++ = ';';
  *at++ = ' ';
  text.append(entry, static_cast<std::size_t>(at - entry));
}

// One level's cells in the order of the lists: rows, then columns. The
// arrays are column-major, so the level is walked through its own array
// rather than cell by cell through the store's accessors.
template <int Side>
void ScanLevel(const TMapCell (&cells)[Side][Side], int size, int level, bool forest,
               TPositionTexts& texts) {
  for (int y = 1; y <= size; ++y) {
    for (int x = 1; x <= size; ++x) {
      const TMapCell& cell = cells[x - 1][y - 1];
      if ((cell.Exit | cell.WayDown | cell.Trap) == 0)
        continue;
      if (cell.Exit == 1)
        AppendEntry(texts.Exits, level, x, y);
      if (forest)
        continue;
      if (cell.WayDown == 1)
        AppendEntry(texts.Descents, level, x, y);
      if (cell.Trap == 1)
        AppendEntry(texts.Traps, level, x, y);
    }
  }
}

}  // namespace

TPositionTexts PositionDisplay(const TMapStore& store) {
  TPositionTexts texts;
  const auto [kind, map] = store.ActiveMap();
  const int size = TMapStore::MapSize(kind);
  if (kind == mkForest) {
    ScanLevel(store.Forests()[map].Cells, size, 0, true, texts);
  } else {
    const TLevelSet& levels = store.LevelSets(kind)[map];
    for (int level = 0; level < kLevelCount; ++level) {
      ScanLevel(levels.Levels[level].Cells, size, level, false, texts);
    }
  }
  texts.Coords = "L-" + std::to_string(store.ShownLevel);
  if (store.PlayerX > 0 || store.PlayerY > 0) {
    texts.Coords += " " + std::to_string(store.PlayerX) + "x" + std::to_string(store.PlayerY);
  }
  texts.KnownPercent = store.KnownPercent();
  return texts;
}

}  // namespace kronvel
