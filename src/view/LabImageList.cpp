/*
 * Paints the map pictures once, when the list is constructed, and keeps them as images to be
 * handed out by index. Each picture has its own painting function, called with a fresh painter on
 * a transparent image, so a pen, brush or render hint set for one does not carry over to the next.
 * Letters come from a built-in pixel font, which makes them independent of installed fonts.
 */
#include "view/LabImageList.h"

#include <QPainter>
#include <QPainterPath>
#include <string_view>

namespace kronvel {
namespace {

const QColor kLightYellow(255, 240, 150);
const QColor kDarkGrey(60, 60, 60);
const QColor kTeal(0, 150, 150);

// Letters of a small pixel font, five rows of up to five pixels: "#" set.
struct TGlyph {
  char32_t Letter;
  std::array<std::string_view, 5> Rows;
};
// The rows of a glyph must be equally long, since DrawLetter takes the width from the first. The
// last two letters are Cyrillic: a Latin C would not be found.
constexpr TGlyph kGlyphs[] = {
    {U'E', {"###", "#..", "##.", "#..", "###"}},
    {U'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}},
    {U'I', {"#", "#", "#", "#", "#"}},
    {U'T', {"###", ".#.", ".#.", ".#.", ".#."}},
    {U'С', {".##", "#..", "#..", "#..", ".##"}},
    {U'Ф', {".###.", "#.#.#", "#.#.#", ".###.", "..#.."}},
};

// Draws a letter with its top left pixel at (x, y); returns its width.
int DrawLetter(QPainter& painter, char32_t letter, int x, int y, const QColor& color) {
  for (const TGlyph& glyph : kGlyphs) {
    if (glyph.Letter != letter)
      continue;
    for (int row = 0; row < 5; ++row) {
      const std::string_view bits = glyph.Rows[static_cast<std::size_t>(row)];
      for (std::size_t column = 0; column < bits.size(); ++column) {
        if (bits[column] == '#')
          painter.fillRect(x + static_cast<int>(column), y + row, 1, 1, color);
      }
    }
    return static_cast<int>(glyph.Rows[0].size());
  }
  // A letter without a glyph draws nothing and takes no width.
  return 0;
}

QImage BlankImage() {
  QImage image(TLabImageList::kSide, TLabImageList::kSide, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

void DrawExit(QPainter& p) {
  p.fillRect(0, 0, 20, 20, kDarkGrey);
  p.setPen(kLightYellow);
  // A one-pixel pen makes drawRect cover one pixel more than the given size, so 19 reaches the
  // last row and column.
  p.drawRect(0, 0, 19, 19);
  int x = 3;
  // Each letter moves x by its width and a gap of one: they start at 3, 7, 11 and 13, and the T
  // ends at pixel 15.
  for (char32_t letter : {U'E', U'X', U'I', U'T'})
    x += DrawLetter(p, letter, x, 8, kLightYellow) + 1;
}

// A staircase of four steps; `down` runs it from the top left to the bottom right.
void DrawStairs(QPainter& p, bool down) {
  p.fillRect(0, 0, 20, 20, kDarkGrey);
  for (int step = 0; step < 4; ++step) {
    const int x = 2 + step * 4;
    // The tops run 3, 7, 11, 15 going down and the reverse going up; each step is filled to row
    // 17, so all stand on one base.
    const int top = down ? 3 + step * 4 : 15 - step * 4;
    p.fillRect(x, top, 4, 18 - top, kLightYellow);
  }
  // An arrow says which way the stairs lead.
  p.setPen(QPen(kDarkGrey, 1));
  if (down) {
    p.drawLine(3, 13, 8, 18);
  } else {
    p.drawLine(11, 2, 16, 2);
  }
}

void DrawSkull(QPainter& p) {
  // The shapes below use fractions of a pixel, which need smoothing to show.
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(40, 40, 40), 1));
  p.setBrush(QColor(235, 235, 225));
  p.drawEllipse(QRectF(3, 1.5, 14, 13));
  p.drawRect(QRectF(6.5, 12, 7, 5.5));
  // Without a pen the eyes and nose get no outline, which would make them larger.
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(30, 30, 30));
  p.drawEllipse(QRectF(5.5, 6, 4, 4));
  p.drawEllipse(QRectF(10.5, 6, 4, 4));
  p.drawPolygon(QPolygonF({QPointF(10, 10.5), QPointF(8.8, 12.5), QPointF(11.2, 12.5)}));
  p.fillRect(QRectF(8.5, 14.5, 0.9, 3), QColor(30, 30, 30));
  p.fillRect(QRectF(10.6, 14.5, 0.9, 3), QColor(30, 30, 30));
}

void DrawMarker(QPainter& p) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 0, 0));
  p.drawPolygon(QPolygon({QPoint(0, 0), QPoint(8, 0), QPoint(0, 8)}));
}

void DrawRouteFlag(QPainter& p, char32_t letter) {
  p.fillRect(3, 1, 2, 18, QColor(90, 60, 30));
  p.fillRect(5, 2, 12, 9, kTeal);
  // The starts differ because the glyphs do: five pixels wide from 9, or three from 10, both near
  // the middle of the cloth.
  DrawLetter(p, letter, letter == U'Ф' ? 9 : 10, 4, Qt::white);
}

void DrawChest(QPainter& p) {
  const QColor wood(150, 90, 30);
  const QColor gold(240, 200, 40);
  p.fillRect(2, 7, 16, 10, wood);
  p.fillRect(3, 4, 14, 3, wood.lighter(120));
  p.setPen(QColor(80, 45, 10));
  p.setBrush(Qt::NoBrush);
  // The outline falls on the edge pixels of the body, columns 2 to 17 and down to row 16. The
  // clasp comes last because it covers part of the lid line.
  p.drawRect(2, 4, 15, 12);
  p.drawLine(2, 7, 17, 7);
  p.fillRect(9, 6, 3, 4, gold);
}

void DrawSword(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(QColor(210, 215, 225), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(5, 15), QPointF(17, 3));
  p.setPen(QPen(QColor(200, 160, 40), 2, Qt::SolidLine, Qt::RoundCap));
  // The guard crosses the blade at a right angle at (6, 14); the grip then carries on the blade's
  // line from its lower end.
  p.drawLine(QPointF(3, 11), QPointF(9, 17));
  p.setPen(QPen(QColor(110, 60, 20), 2.2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(2.5, 17.5), QPointF(5, 15));
}

void DrawCastleFlag(QPainter& p) {
  p.fillRect(3, 1, 2, 18, QColor(90, 60, 30));
  p.fillRect(5, 2, 12, 4, QColor(230, 0, 0));
  p.fillRect(5, 6, 12, 4, QColor(255, 220, 0));
}

}  // namespace

TLabImageList::TLabImageList() {
  // The order must match TIndex, as the position here becomes the index of the image. An entry too
  // few would leave a null pointer that the loop calls.
  void (*const painters[kCount])(QPainter&) = {
      DrawExit,
      [](QPainter& p) { DrawStairs(p, true); },
      [](QPainter& p) { DrawStairs(p, false); },
      DrawSkull,
      DrawMarker,
      [](QPainter& p) { DrawRouteFlag(p, U'С'); },
      [](QPainter& p) { DrawRouteFlag(p, U'Ф'); },
      DrawChest,
      DrawSword,
      DrawCastleFlag,
  };
  for (int i = 0; i < kCount; ++i) {
    QImage image = BlankImage();
    QPainter painter(&image);
    painters[i](painter);
    // Painting has to be finished before the image is stored, since copies of a QImage share their
    // pixels.
    painter.end();
    Images[static_cast<std::size_t>(i)] = image;
  }
}

}  // namespace kronvel
