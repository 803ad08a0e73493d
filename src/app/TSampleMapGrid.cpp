/*
 * Paints a fixed-size sample of the map in the colours last given. SetProfile keeps a copy and
 * schedules a repaint, and paintEvent hands each cell to the map painter, which is held by
 * reference and must outlive the widget.
 */
#include "app/TSampleMapGrid.h"

#include <QPainter>

#include "app/TColorBox.h"
#include "view/TMapPainter.h"

namespace kronvel {
namespace {

constexpr int kSampleFontPixels = 11;

}  // namespace

TSampleMapGrid::TSampleMapGrid(const TMapPainter& painter, QWidget* parent)
    : QWidget(parent), Painter(painter) {
  setObjectName("SampleMapGrid");
  setFixedSize(sizeHint());
  QFont sampleFont = font();
  sampleFont.setPixelSize(kSampleFontPixels);
  setFont(sampleFont);
}

void TSampleMapGrid::SetProfile(const TColorProfile& profile) {
  ShownProfile = profile;
  update();
}

QSize TSampleMapGrid::sizeHint() const {
  return QSize(kCells * kCellPixels, kCells * kCellPixels);
}

void TSampleMapGrid::paintEvent(QPaintEvent* /*event*/) {
  QPainter painter(this);
  painter.fillRect(rect(), QColorOf(ShownProfile.BackColor));
  for (int row = 0; row < kCells; ++row) {
    for (int column = 0; column < kCells; ++column) {
      // Cells lie edge to edge: column 6 starts at 6 * 22 = 132 and ends at the widget's width,
      // 154.
      const QRect cell(column * kCellPixels, row * kCellPixels, kCellPixels, kCellPixels);
      Painter.DrawSampleCell(painter, ShownProfile, font(), column, row, cell);
    }
  }
}

}  // namespace kronvel
