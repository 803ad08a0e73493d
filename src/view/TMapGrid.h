#pragma once

#include <QAbstractScrollArea>
#include <QPainter>
#include <QString>
#include <QTimer>

#include "map/MapChanges.h"
#include "map/MapDrawRules.h"
#include "pages/FollowPlayer.h"
#include "view/TMapPainter.h"

namespace kronvel {

class TMapModel;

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
  // The cell size changed so that the point of the grid under anchor (a
  // point of the viewport) stays under it, as far as the scroll allows.
  void SetCellSizeAround(int cellSize, QPoint anchor);
  int CellSize() const { return CellPixels; }
  TMapScene& Scene() { return MapScene; }
  // The grid paints again what each change of the model's maps alters on
  // screen (see RepaintOf).
  void Follow(const TMapModel& model);

  // The grid cell (column, row) under a point of the viewport; (-1, -1)
  // outside the grid.
  QPoint CellAt(const QPoint& viewportPos) const;

  // The part of the grid in view, in whole cells.
  TGridRange View() const;
  void SetView(int leftCol, int topRow);
  // Keeps the player's cell in view after a game page.
  void FollowPlayer(int x, int y);
  // The view as following the player wants it: only a first column or row
  // that changes moves the view, so that a view scrolled between cells (to
  // the grid's end, or centred) stays where it is, to the pixel.
  void FollowView(const TGridScroll& scroll);
  void SetView(const TGridScroll& scroll) { SetView(scroll.LeftCol, scroll.TopRow); }
  // Scrolls grid cell (column, row) into the middle of the view, as far as
  // the grid's ends allow.
  void CentreOn(int column, int row);
  // The middle of grid cell (column, row) in the viewport.
  QPoint CellCentre(int column, int row) const;
  // Whether the whole cell is in view.
  bool CellInView(int column, int row) const;

  // Repaints the places among `places` that are on the shown map and level,
  // each with its neighbours, whose facing sides a written cell may change,
  // and the pixels its corner pictures reach.
  void UpdateCells(const std::vector<TMapPlace>& places);

  // The cells (x, y) where other players of the map server stand on the
  // map and level shown; each is drawn as a small dot in the profile's text
  // colour.
  void SetOtherPlayers(std::vector<QPoint> cells);
  const std::vector<QPoint>& OtherPlayers() const { return Players; }

  // The hint of the cell just entered: shown 10 ms after the mouse came
  // there, for up to 60000 ms.
  void SetHintText(const QString& text);
  // Takes the hint off the screen, also one about to be shown.
  void HideHint();
  const QString& Hint() const { return HintText; }

 signals:
  void GridMouseMove(QPoint viewportPos);
  void GridMouseUp(Qt::MouseButton button, QPoint viewportPos);
  void GridClick();
  void GridDblClick(QPoint viewportPos);
  void GridKeyUp(QKeyEvent* event);
  // Ctrl + wheel: steps in (positive) or out, around a point of the viewport.
  void ZoomRequested(int steps, QPoint viewportPos);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool viewportEvent(QEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ShowChange(const TChangeSet& change);
  void UpdateScrollBars();
  void DrawRulersInView(QPainter& painter, QPoint offset);
  void DrawOtherPlayers(QPainter& painter) const;

  const TMapPainter& Painter;
  TMapScene MapScene;
  int GridSide = 32;
  int CellPixels = kCellSizeDefault;
  static bool PopupOpen();
  QString HintText;
  QTimer HintTimer;
  std::vector<QPoint> Players;
  // Wheel turns of less than a notch (touchpads) add up to one.
  int WheelRest = 0;
};

}  // namespace kronvel
