#pragma once

#include <QFont>
#include <QImage>
#include <QPainter>
#include <memory>

#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

// Scenes the map painter's tests paint.

namespace kronvel {

// Every kind of cell content, scattered with a fixed seed over the shown
// level of the active map, with a route, markers and the player on it.
class TBusyScene {
 public:
  TBusyScene(TMapKind kind, int level) {
    Store->MapKind = kind;
    Store->ShownLevel = level;
    Store->PlayerLevel = level;
    Route.TrackLevel = level;
    const int size = TMapStore::MapSize(kind);
    for (int x = 1; x <= size; ++x) {
      for (int y = 1; y <= size; ++y)
        ScatterCell(level, x, y);
    }
    // A route with a spot met twice; start, finish and the player on it.
    Route.Track = {{3, 2}, {4, 2}, {4, 2}, {5, 2}, {5, 3}, {14, 12}, {15, 13}};
    Route.StartX = 3;
    Route.StartY = 2;
    Route.FinishX = 5;
    Route.FinishY = 3;
    Store->PlayerX = 15;
    Store->PlayerY = 13;
    Store->PositionKnown = 1;
    // A marker twice on one cell, one under the player, one by the far corner.
    Store->MarkersOf().Items = {
        {level, 2, 2, "a"},           {level, 2, 2, "b"},
        {level, 6, 4, "c"},           {level, 15, 13, "d"},
        {level, 7, 3, "other level"}, {level, std::uint8_t(size - 1), std::uint8_t(size - 1), "e"}};
    Store->MarkersOf().Items[4].Level = level + 1;
    Store->CellAt(level, 15, 13).Flag = 1;
    Store->CellAt(level, 15, 13).Trap = 1;
    Store->LutAt(level, 15, 13).Loot.Text = "(1) Гриб";
  }

  TMapScene Scene(int cellSize) const {
    return TMapScene{Store.get(), &Route, &Profile, DoorInset(cellSize), QFont()};
  }

 private:
  int Next(int range) {
    Seed = Seed * 1103515245u + 12345u;
    return static_cast<int>((Seed >> 16) % static_cast<unsigned>(range));
  }
  void ScatterCell(int level, int x, int y) {
    TMapCell& cell = Store->CellAt(level, x, y);
    cell.Top = TWallKind(Next(kWallKindCount));
    cell.Right = TWallKind(Next(kWallKindCount));
    cell.Bottom = TWallKind(Next(kWallKindCount));
    cell.Left = TWallKind(Next(kWallKindCount));
    cell.Known = std::uint8_t(Next(4) != 0);
    cell.Exit = std::uint8_t(Next(15) == 0);
    cell.WayUp = std::uint8_t(Next(15) == 0);
    cell.WayDown = std::uint8_t(Next(15) == 0);
    cell.Trap = std::uint8_t(Next(8) == 0);
    cell.Flag = std::uint8_t(Next(6) == 0);
    Store->VisitAt(level, x, y) = std::uint8_t(Next(3) == 0);
    const TCellTexts texts = Store->LutAt(level, x, y);
    if (Next(7) == 0)
      texts.Loot.Text = "(2) Шкура";
    if (texts.Mob != nullptr && Next(9) == 0)
      texts.Mob->Text = "Волк";
  }

  unsigned Seed = 11;
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRoutePicture Route;
  TColorProfile Profile = DefaultProfile;
};

// The settings dialog's sample map of 7 x 7 cells of 22 pixels, on black.
inline QImage PaintSampleMap(const TMapPainter& painter) {
  QImage image(154, 154, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter canvas(&image);
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 7; ++column) {
      painter.DrawSampleCell(canvas, DefaultProfile, QFont(), column, row,
                             QRect(column * 22, row * 22, 22, 22));
    }
  }
  canvas.end();
  return image;
}

}  // namespace kronvel
