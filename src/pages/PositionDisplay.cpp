#include "pages/PositionDisplay.h"

#include <charconv>

#include "app/settings/LangUnit.h"

namespace kronvel {
namespace {

void AppendNumber(std::string& text, int number) {
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
  text.append(digits, end);
}

void AppendEntry(std::string& text, int level, int x, int y) {
  text += "L-";
  AppendNumber(text, level);
  text += ' ';
  AppendNumber(text, x);
  text += 'x';
  AppendNumber(text, y);
  text += "; ";
}

}  // namespace

std::string KnownPercentText(const TMapStore& store) {
  return LangText("str40") + " " + std::to_string(store.KnownPercent()) + "%";
}

TPositionTexts PositionDisplay(const TMapStore& store) {
  TPositionTexts texts;
  const auto [kind, map] = store.ActiveMap();
  const int size = TMapStore::MapSize(kind);
  const bool forest = kind == mkForest;
  for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
    for (int y = 1; y <= size; ++y) {
      for (int x = 1; x <= size; ++x) {
        const TMapCell& cell = store.CellAt(kind, map, level, x, y);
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
  texts.Coords = "L-" + std::to_string(store.ShownLevel);
  if (store.PlayerX > 0 || store.PlayerY > 0) {
    texts.Coords += " " + std::to_string(store.PlayerX) + "x" + std::to_string(store.PlayerY);
  }
  texts.KnownPercent = store.KnownPercent();
  texts.Status = LangText("str40") + " " + std::to_string(texts.KnownPercent) + "%";
  return texts;
}

}  // namespace kronvel
