// The main window's view of the map: zoom, the player in the middle, the
// player kept in view when what the map shows changes.
#include <QAction>
#include <QCursor>
#include <QDir>
#include <QSpinBox>

#include "app/TMainForm.h"

#include "app/QtLangText.h"
#include "app/TMapFileCommands.h"
#include "app/TSettingsPage.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// Pixels of cell size one zoom step adds or takes.
constexpr int kZoomStepPixels = 2;

}  // namespace

// The menu items send one step and no position, so ZoomMap chooses the fixed point itself; the
// grid's own request brings the position along.
void TMainForm::ConnectViewCommands() {
  connect(Menu.CentrePlayerItem, &QAction::triggered, this, &TMainForm::CentrePlayerItemClick);
  connect(Menu.ZoomInItem, &QAction::triggered, this, [this] { ZoomMap(1); });
  connect(Menu.ZoomOutItem, &QAction::triggered, this, [this] { ZoomMap(-1); });
  connect(Menu.SaveLevelPictureItem, &QAction::triggered, this,
          &TMainForm::SaveLevelPictureItemClick);
  connect(MapGrid, &TMapGrid::ZoomRequested, this,
          [this](int steps, QPoint position) { ZoomMap(steps, position); });
}

// "Shown" means that the player stands on the displayed level and inside the grid, not that the
// cell is scrolled into view; callers ask CellInView for that. With a side of 30, coordinates 0 to
// 29 pass, while -1 and 30 give no cell.
std::optional<QPoint> TMainForm::PlayerCellShown() const {
  const TMapStore& store = Model.Store();
  if (store.ShownLevel != store.PlayerLevel || store.PlayerX < 0 || store.PlayerY < 0 ||
      store.PlayerX >= MapGrid->Side() || store.PlayerY >= MapGrid->Side()) {
    return std::nullopt;
  }
  return QPoint(store.PlayerX, store.PlayerY);
}

// The anchor is a point in viewport coordinates. Without one from the caller, the mouse comes
// first if it is over the map, then the player's cell if it is in view, then the middle of the
// viewport.
void TMainForm::ZoomMap(int steps, std::optional<QPoint> anchor) {
  QWidget* viewport = MapGrid->viewport();
  if (!anchor) {
    const QPoint mouse = viewport->mapFromGlobal(QCursor::pos());
    const std::optional<QPoint> player = PlayerCellShown();
    if (viewport->underMouse() && viewport->rect().contains(mouse)) {
      anchor = mouse;
    } else if (player && MapGrid->CellInView(player->x(), player->y())) {
      anchor = MapGrid->CellCentre(player->x(), player->y());
    } else {
      anchor = viewport->rect().center();
    }
  }
  // StepCellSize takes no anchor, so the point is passed through this member for the length of the
  // call. It is cleared right after, or a later change of cell size by another way would find a
  // stale point. Three steps in ask for 6 more pixels, one step out for 2 fewer.
  ZoomAnchor = anchor;
  SettingsPage->StepCellSize(steps * kZoomStepPixels);
  ZoomAnchor.reset();
}

void TMainForm::CentrePlayerItemClick() {
  if (const std::optional<QPoint> player = PlayerCellShown())
    MapGrid->CentreOn(player->x(), player->y());
}

// Leaves the scroll position alone while the player's cell is in view, unlike the menu command,
// which centres each time the player is on the shown level.
void TMainForm::KeepPlayerInView() {
  const std::optional<QPoint> player = PlayerCellShown();
  if (player && !MapGrid->CellInView(player->x(), player->y()))
    MapGrid->CentreOn(player->x(), player->y());
}

void TMainForm::SaveLevelPictureItemClick() {
  // The dialog starts where the map files go.
  const QString start = QDir(Files->SaveFolder())
                            .filePath(QStringLiteral("level-%1.png").arg(Model.Store().ShownLevel));
  // The dialog's title is the item's current caption, so it follows the language; the trailing "…"
  // belongs to the menu only.
  const QString caption = Menu.SaveLevelPictureItem->text().remove(QChar(0x2026));
  const std::optional<QString> path =
      Parts.Dialogs.SaveFile(caption, start, QStringLiteral("PNG (*.png)"));
  // No path means no file was chosen, which ends the command without a message.
  if (!path)
    return;
  // The present cell size goes into the picture, so the zoom in use affects its size in pixels.
  const TStatus written =
      SaveGridPicture(Painter, MapGrid->Scene(), MapGrid->CellSize(), path->toStdString());
  if (!written) {
    Parts.Dialogs.Message(caption,
                          LangQ("MainForm.LevelPictureFailed", "Картинка уровня не записана: %1")
                              .arg(QString::fromStdString(written.Message())),
                          TUserDialogs::diError);
  }
}

}  // namespace kronvel
