#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include "map/MapDrawRules.h"
#include "view/TMapPainter.h"

namespace kronvel {

// The map grid: N + 2 columns and rows of square cells, painted from the
// store on every paint, only the cells in view. Mouse and key events go to
// the window that owns it.
class TMapGrid : public QAbstractScrollArea {
  Q_OBJECT

 public:
  TMapGrid(const TMapPainter& painter, TMapScene scene, QWidget* parent = nullptr);

  // The number of columns and rows, rulers included.
  void SetSide(int side);
  int Side() const { return GridSide; }
  void SetCellSize(int cellSize);
  int CellSize() const { return CellPixels; }
  TMapScene& Scene() { return MapScene; }

  // The grid cell (column, row) under a point of the viewport; (-1, -1)
  // outside the grid.
  QPoint CellAt(const QPoint& viewportPos) const;

  // The part of the grid in view, in whole cells.
  TGridView View() const;
  void SetView(int leftCol, int topRow);
  // Keeps the player's cell in view after a game page.
  void FollowPlayer(int x, int y);

  void SetHintText(const QString& text) { HintText = text; }
  const QString& Hint() const { return HintText; }

 signals:
  void GridMouseMove(QPoint viewportPos);
  void GridMouseUp(Qt::MouseButton button, QPoint viewportPos);
  void GridClick();
  void GridDblClick(QPoint viewportPos);
  void GridKeyUp(QKeyEvent* event);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;

 private:
  void UpdateScrollBars();

  const TMapPainter& Painter;
  TMapScene MapScene;
  int GridSide = 32;
  int CellPixels = kCellSizeDefault;
  QString HintText;
};

}  // namespace kronvel
