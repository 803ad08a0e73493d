/*
 * Shows a square grid of cells in a scrolling viewport and turns mouse and key events into
 * signals. The scroll bars hold the view's position in pixels, and together with CellPixels they
 * give every conversion between viewport points and cells, so their ranges must be refitted
 * whenever the grid, the cells or the viewport change size. Changes of the model arrive in
 * ShowChange, which marks the whole viewport or just some cells as dirty. Painting happens later
 * in paintEvent, from the scene as it is by then.
 */
#include "view/TMapGrid.h"

#include <QApplication>
#include <QCursor>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>
#include <algorithm>

#include "view/MapRepaint.h"
#include "view/TMapModel.h"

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
  // Without tracking, Qt sends move events only while a button is held down.
  viewport()->setMouseTracking(true);
  // Qt no longer clears the background before a paint, so paintEvent has to fill the whole dirty
  // rectangle itself.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  HintTimer.setSingleShot(true);
  HintTimer.setInterval(10);
  connect(&HintTimer, &QTimer::timeout, this, [this] {
    // The mouse is looked up when the timer fires, not when the hint was set: by then it may have
    // left the viewport, or a menu may have opened.
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    if (viewport()->rect().contains(mouse) && !HintText.isEmpty() && !PopupOpen()) {
      QToolTip::showText(QCursor::pos(), HintText, viewport(), {}, 60000);
    }
  });
  UpdateScrollBars();
}

void TMapGrid::SetHintText(const QString& text) {
  HintText = text;
  // Starting a running timer begins its wait anew, so a mouse crossing several cells quickly
  // brings up only the last hint.
  HintTimer.start();
}

// A pop-up menu (the grid's own) covers the cell: no hint over it.
bool TMapGrid::PopupOpen() {
  return QApplication::activePopupWidget() != nullptr;
}

void TMapGrid::HideHint() {
  // Hiding alone would not do: a timer still running would bring the hint up again.
  HintTimer.stop();
  QToolTip::hideText();
}

void TMapGrid::SetSide(int side) {
  GridSide = side;
  UpdateScrollBars();
  viewport()->update();
}

void TMapGrid::SetCellSize(int cellSize) {
  // Taken before CellPixels changes, because View divides the scroll positions by it. The first
  // column and row are kept in whole cells; a part of a cell scrolled away is lost.
  const TGridRange before = View();
  CellPixels = cellSize;
  MapScene.DoorInset = DoorInset(cellSize);
  // The ranges must fit the new size before SetView, as a scroll bar cuts any value to its range.
  UpdateScrollBars();
  SetView(before.LeftCol, before.TopRow);
  viewport()->update();
}

void TMapGrid::SetCellSizeAround(int cellSize, QPoint anchor) {
  // The grid point under the anchor, in cells.
  const double gridX =
      static_cast<double>(anchor.x() + horizontalScrollBar()->value()) / CellPixels;
  const double gridY = static_cast<double>(anchor.y() + verticalScrollBar()->value()) / CellPixels;
  CellPixels = cellSize;
  MapScene.DoorInset = DoorInset(cellSize);
  UpdateScrollBars();
  // With cells of 20, a scroll of 100 and an anchor at 50, gridX is 150 / 20 = 7.5. Cells of 40
  // put that point at 300, so the scroll becomes 300 - 50 = 250.
  horizontalScrollBar()->setValue(static_cast<int>(gridX * cellSize) - anchor.x());
  verticalScrollBar()->setValue(static_cast<int>(gridY * cellSize) - anchor.y());
  viewport()->update();
}

void TMapGrid::CentreOn(int column, int row) {
  const QSize size = viewport()->size();
  // For column 10 with cells of 20 the middle is at 210, so a view 400 wide scrolls to 10. A
  // result below 0 or past the end is cut by the scroll bar.
  horizontalScrollBar()->setValue(column * CellPixels + CellPixels / 2 - size.width() / 2);
  verticalScrollBar()->setValue(row * CellPixels + CellPixels / 2 - size.height() / 2);
}

QPoint TMapGrid::CellCentre(int column, int row) const {
  return {column * CellPixels + CellPixels / 2 - horizontalScrollBar()->value(),
          row * CellPixels + CellPixels / 2 - verticalScrollBar()->value()};
}

bool TMapGrid::CellInView(int column, int row) const {
  const QRect cell(column * CellPixels - horizontalScrollBar()->value(),
                   row * CellPixels - verticalScrollBar()->value(), CellPixels, CellPixels);
  return viewport()->rect().contains(cell);
}

QPoint TMapGrid::CellAt(const QPoint& viewportPos) const {
  const int x = viewportPos.x() + horizontalScrollBar()->value();
  const int y = viewportPos.y() + verticalScrollBar()->value();
  // Tested before dividing, since integer division rounds towards zero and would turn -5 into
  // column 0.
  if (x < 0 || y < 0)
    return {-1, -1};
  const int column = x / CellPixels;
  const int row = y / CellPixels;
  if (column >= GridSide || row >= GridSide)
    return {-1, -1};
  return {column, row};
}

TGridRange TMapGrid::View() const {
  const QSize size = viewport()->size();
  TGridRange range;
  // Rounded down, so a column partly scrolled away still counts as the first one, while the
  // visible counts below hold only as many cells as fit whole.
  range.LeftCol = horizontalScrollBar()->value() / CellPixels;
  range.TopRow = verticalScrollBar()->value() / CellPixels;
  range.VisibleCols = std::min(GridSide, size.width() / CellPixels);
  range.VisibleRows = std::min(GridSide, size.height() / CellPixels);
  range.ColCount = GridSide;
  range.RowCount = GridSide;
  return range;
}

void TMapGrid::SetView(int leftCol, int topRow) {
  horizontalScrollBar()->setValue(leftCol * CellPixels);
  verticalScrollBar()->setValue(topRow * CellPixels);
}

void TMapGrid::FollowPlayer(int x, int y) {
  // The qualified name calls the free function, which works out the new first column and row;
  // unqualified, it would find this method.
  FollowView(kronvel::FollowPlayer(View(), x, y));
}

void TMapGrid::FollowView(const TGridScroll& scroll) {
  const TGridRange now = View();
  if (scroll.LeftCol != now.LeftCol)
    horizontalScrollBar()->setValue(scroll.LeftCol * CellPixels);
  if (scroll.TopRow != now.TopRow)
    verticalScrollBar()->setValue(scroll.TopRow * CellPixels);
}

void TMapGrid::Follow(const TMapModel& model) {
  // Each call adds a connection, so following the same model twice would run ShowChange twice for
  // a change. Qt drops the connection when either object is destroyed.
  connect(&model, &TMapModel::Changed, this, &TMapGrid::ShowChange);
}

void TMapGrid::ShowChange(const TChangeSet& change) {
  switch (RepaintOf(change, MapScene.Store->MapKind)) {
    case rpLevel:
      viewport()->update();
      break;
    case rpCells:
      UpdateCells(change.Cells);
      break;
    case rpNone:
      break;
  }
}

void TMapGrid::UpdateCells(const std::vector<TMapPlace>& places) {
  const TMapStore& store = *MapScene.Store;
  const TActiveMap active = store.ActiveMap();
  // The forest has its cells on level 0 whatever ShownLevel says, so its places are compared with
  // 0.
  const int level = active.Kind == mkForest ? 0 : store.ShownLevel;
  const QPoint offset(horizontalScrollBar()->value(), verticalScrollBar()->value());
  // The cell and its neighbours, and as far right and down as its corner
  // pictures reach: past the next cell for the smallest cells.
  const int reach = std::max(2 * CellPixels, 1 + TLabImageList::kSide);
  // Collected in viewport coordinates, hence the shift by the scroll offset. With cells of 20 the
  // reach is 40, so a place with X = 5 marks grid pixels 80 to 139, which are columns 4 to 6. With
  // cells of 8 the reach is 21, more than two cells.
  QRegion dirty;
  for (const TMapPlace& place : places) {
    if (place.Kind != active.Kind || place.Map != active.Index || place.Level != level)
      continue;
    // Grid column x shows map column x: the rulers take column 0.
    dirty += QRect((place.X - 1) * CellPixels, (place.Y - 1) * CellPixels, CellPixels + reach,
                   CellPixels + reach)
                 .translated(-offset);
  }
  if (!dirty.isEmpty())
    viewport()->update(dirty);
}

void TMapGrid::UpdateScrollBars() {
  const int extent = GridSide * CellPixels;
  const QSize size = viewport()->size();
  // 32 cells of 20 make 640 pixels, so a view 400 wide scrolls from 0 to 240, and a grid that fits
  // gets 0 to 0. Setting the range also pulls the current position back into it.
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
  // From here on everything is drawn in grid pixels; the dirty rectangle, which is in viewport
  // pixels, is shifted the other way to match.
  painter.translate(-offset);
  Painter.DrawGrid(painter, MapScene, CellPixels, dirty.translated(offset));
  // The dots go over the cells but under the rulers, so that a player scrolled beneath a ruler
  // does not show on it.
  DrawOtherPlayers(painter);
  DrawRulersInView(painter, offset);
}

void TMapGrid::SetOtherPlayers(std::vector<QPoint> cells) {
  // The order counts too: the same cells listed differently are taken as a change and repainted.
  if (cells == Players)
    return;
  Players = std::move(cells);
  viewport()->update();
}

void TMapGrid::DrawOtherPlayers(QPainter& painter) const {
  if (Players.empty() || MapScene.Profile == nullptr)
    return;
  const TColorRef text = MapScene.Profile->TextColor;
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(RedOf(text), GreenOf(text), BlueOf(text)));
  // A quarter of the cell, but at least 3 pixels: cells of 20 get a dot of 5, cells of 8 one of 3.
  const int dot = std::max(3, CellPixels / 4);
  for (const QPoint& cell : Players) {
    const QPoint centre(cell.x() * CellPixels + CellPixels / 2,
                        cell.y() * CellPixels + CellPixels / 2);
    painter.drawEllipse(QRect(centre.x() - dot / 2, centre.y() - dot / 2, dot, dot));
  }
  painter.restore();
}

void TMapGrid::DrawRulersInView(QPainter& painter, QPoint offset) {
  // A ruler scrolled away is drawn again over the view's edge, with the
  // numbers of the columns or rows in view.
  const QSize size = viewport()->size();
  const int firstColumn = offset.x() / CellPixels;
  // The division can give a column only touched by the view's edge, or one past the grid; the
  // minimum stops it at the last column.
  const int lastColumn = std::min(GridSide - 1, (offset.x() + size.width()) / CellPixels);
  const int firstRow = offset.y() / CellPixels;
  const int lastRow = std::min(GridSide - 1, (offset.y() + size.height()) / CellPixels);
  const bool topHidden = offset.y() > 0;
  const bool leftHidden = offset.x() > 0;
  if (topHidden) {
    painter.fillRect(QRect(offset.x(), offset.y(), size.width(), CellPixels), BackOf(MapScene));
    for (int column = firstColumn; column <= lastColumn; ++column) {
      Painter.DrawCell(painter, MapScene, column, 0,
                       QRect(column * CellPixels, offset.y(), CellPixels, CellPixels));
    }
  }
  if (leftHidden) {
    painter.fillRect(QRect(offset.x(), offset.y(), CellPixels, size.height()), BackOf(MapScene));
    for (int row = firstRow; row <= lastRow; ++row) {
      Painter.DrawCell(painter, MapScene, 0, row,
                       QRect(offset.x(), row * CellPixels, CellPixels, CellPixels));
    }
  }
  // The corner comes last because both strips run into it. With cells of 20 and a scroll of 50,
  // column 2 is drawn from 40 to 60, over the corner's 50 to 70.
  if (topHidden || leftHidden) {
    painter.fillRect(QRect(offset, QSize(CellPixels, CellPixels)), BackOf(MapScene));
    Painter.DrawCell(painter, MapScene, 0, 0, QRect(offset, QSize(CellPixels, CellPixels)));
  }
}

void TMapGrid::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  // The ranges and page steps depend on the viewport's size, so they are worked out again after
  // every resize.
  UpdateScrollBars();
}

bool TMapGrid::viewportEvent(QEvent* event) {
  // Qt's own tooltip request, apart from HintTimer but with the same text. Returning true marks it
  // as handled, so the base class does not see it.
  if (event->type() == QEvent::ToolTip) {
    auto* help = static_cast<QHelpEvent*>(event);
    if (HintText.isEmpty() || CellAt(help->pos()) == QPoint(-1, -1) || PopupOpen()) {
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

void TMapGrid::wheelEvent(QWheelEvent* event) {
  if (!event->modifiers().testFlag(Qt::ControlModifier)) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  event->accept();
  // Turns add up until they make a notch of 120: three of 50 give 150, which is one step with 30
  // left over. Division rounds towards zero, so -150 gives one step out and leaves -30.
  WheelRest += event->angleDelta().y();
  const int steps = WheelRest / QWheelEvent::DefaultDeltasPerStep;
  WheelRest -= steps * QWheelEvent::DefaultDeltasPerStep;
  if (steps != 0)
    emit ZoomRequested(steps, event->position().toPoint());
}

void TMapGrid::keyReleaseEvent(QKeyEvent* event) {
  // The event lives only during this call, so receivers must be connected directly. One that
  // ignores the event lets the base class have it.
  emit GridKeyUp(event);
  if (!event->isAccepted())
    QAbstractScrollArea::keyReleaseEvent(event);
}

}  // namespace kronvel
