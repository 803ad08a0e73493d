#include "view/TMapGrid.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>

namespace kronvel {
namespace {

QColor BackOf(const TMapScene& scene) {
  const TColorRef back = scene.Profile->BackColor;
  return QColor(RedOf(back), GreenOf(back), BlueOf(back));
}

}  // namespace

TMapGrid::TMapGrid(const TMapPainter& painter, TMapScene scene, QWidget* parent)
    : QAbstractScrollArea(parent), Painter(painter), MapScene(std::move(scene)) {
  setFrameShape(QFrame::NoFrame);
  setFocusPolicy(Qt::ClickFocus);
  viewport()->setMouseTracking(true);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  UpdateScrollBars();
}

void TMapGrid::SetSide(int side) {
  GridSide = side;
  UpdateScrollBars();
  viewport()->update();
}

void TMapGrid::SetCellSize(int cellSize) {
  const TGridView before = View();
  CellPixels = cellSize;
  MapScene.DoorInset = DoorInset(cellSize);
  UpdateScrollBars();
  SetView(before.LeftCol, before.TopRow);
  viewport()->update();
}

QPoint TMapGrid::CellAt(const QPoint& viewportPos) const {
  const int x = viewportPos.x() + horizontalScrollBar()->value();
  const int y = viewportPos.y() + verticalScrollBar()->value();
  if (x < 0 || y < 0)
    return {-1, -1};
  const int column = x / CellPixels;
  const int row = y / CellPixels;
  if (column >= GridSide || row >= GridSide)
    return {-1, -1};
  return {column, row};
}

TGridView TMapGrid::View() const {
  const QSize size = viewport()->size();
  return {horizontalScrollBar()->value() / CellPixels, verticalScrollBar()->value() / CellPixels,
          std::min(GridSide, size.width() / CellPixels),
          std::min(GridSide, size.height() / CellPixels)};
}

void TMapGrid::SetView(int leftCol, int topRow) {
  horizontalScrollBar()->setValue(leftCol * CellPixels);
  verticalScrollBar()->setValue(topRow * CellPixels);
}

void TMapGrid::FollowPlayer(int x, int y) {
  const TGridView view = FollowPlayerView(View(), x, y, GridSide, GridSide);
  SetView(view.LeftCol, view.TopRow);
}

void TMapGrid::UpdateScrollBars() {
  const int extent = GridSide * CellPixels;
  const QSize size = viewport()->size();
  horizontalScrollBar()->setRange(0, std::max(0, extent - size.width()));
  verticalScrollBar()->setRange(0, std::max(0, extent - size.height()));
  horizontalScrollBar()->setPageStep(size.width());
  verticalScrollBar()->setPageStep(size.height());
  horizontalScrollBar()->setSingleStep(CellPixels);
  verticalScrollBar()->setSingleStep(CellPixels);
}

void TMapGrid::paintEvent(QPaintEvent* event) {
  QPainter painter(viewport());
  painter.setRenderHint(QPainter::Antialiasing, false);
  const QRect dirty = event->rect();
  painter.fillRect(dirty, BackOf(MapScene));
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  painter.translate(-offset);
  Painter.DrawGrid(painter, MapScene, CellPixels, dirty.translated(offset));
}

void TMapGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBars();
}

bool TMapGrid::viewportEvent(QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (HintText.isEmpty() || CellAt(help->pos()) == QPoint(-1, -1)) {
      QToolTip::hideText();
    } else {
      QToolTip::showText(help->globalPos(), HintText, viewport(), {}, 60000);
    }
    return true;
  }
  return QAbstractScrollArea::viewportEvent(event);
}

void TMapGrid::mouseMoveEvent(QMouseEvent* event) {
  emit GridMouseMove(event->position().toPoint());
}

void TMapGrid::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    emit GridClick();
}

void TMapGrid::mouseReleaseEvent(QMouseEvent* event) {
  emit GridMouseUp(event->button(), event->position().toPoint());
}

void TMapGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton)
    emit GridDblClick(event->position().toPoint());
}

void TMapGrid::keyReleaseEvent(QKeyEvent* event) {
  emit GridKeyUp(event);
  if (!event->isAccepted())
    QAbstractScrollArea::keyReleaseEvent(event);
}

}  // namespace kronvel
