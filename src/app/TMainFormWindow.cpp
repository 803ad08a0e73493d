// The main window's place, size and panels between runs.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTabWidget>
#include <algorithm>
#include <utility>

#include "app/TMainForm.h"
#include "map/MapClearing.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

TScreenRect ScreenRectOf(const QRect& rect) {
  // Width and height are taken rather than QRect's right() and bottom(), which lie one pixel short
  // of left + width and top + height.
  return {rect.left(), rect.top(), rect.width(), rect.height()};
}

// QSplitter works with QList, the stored placement with std::vector; the argument's type picks the
// overload.
QList<int> SizesOf(const std::vector<int>& sizes) {
  return QList<int>(sizes.begin(), sizes.end());
}

std::vector<int> SizesOf(const QList<int>& sizes) {
  return std::vector<int>(sizes.begin(), sizes.end());
}

// Kept sizes go back to a splitter of as many panels; some panel keeps room.
void RestoreKeptSizes(QSplitter& splitter, const std::vector<int>& kept) {
  // A kept list is ignored if it has, say, three sizes for two panels, or if each size is 0, which
  // would leave no panel visible. The splitter then keeps its present sizes.
  const bool anyRoom = std::any_of(kept.begin(), kept.end(), [](int size) { return size > 0; });
  if (static_cast<int>(kept.size()) == splitter.count() && anyRoom)
    splitter.setSizes(SizesOf(kept));
}

}  // namespace

TWindowPlacement TMainForm::ShownPlacement() const {
  // The external layout is a mode's: the window keeps the embedded one.
  const QRect frame = isMaximized() || isFullScreen() ? normalGeometry() : geometry();
  TWindowPlacement placement;
  // For a maximized or full-screen window this is the normal geometry, so the next run can return
  // to it when the window is un-maximized.
  placement.Frame = ScreenRectOf(frame);
  placement.Maximized = isMaximized();
  placement.ConfigSizes = SizesOf(InExternalLayout ? EmbeddedConfigSizes : ConfigSplitter->sizes());
  placement.MapSizes = SizesOf(InExternalLayout ? EmbeddedMapSizes : MapSplitter->sizes());
  // Only the width is swapped for the embedded one; position and height are the window's present
  // ones in both layouts.
  if (InExternalLayout)
    placement.Frame.Width = EmbeddedWidth;
  return placement;
}

// A kept placement wins. Without one the window is laid out on the given first-start screen, or
// else on the primary one; with neither, nothing is moved.
void TMainForm::RestoreWindowPlacement(std::optional<TScreenRect> firstStartScreen) {
  std::vector<TScreenRect> screens;
  for (const QScreen* screen : QGuiApplication::screens())
    screens.push_back(ScreenRectOf(screen->availableGeometry()));
  const std::optional<TWindowPlacement> kept = ReadWindowPlacement(Parts.Settings.File());
  if (!kept) {
    if (firstStartScreen)
      PlaceFirstWindow(*firstStartScreen);
    else if (const QScreen* primary = QGuiApplication::primaryScreen())
      PlaceFirstWindow(ScreenRectOf(primary->availableGeometry()));
    return;
  }
  const TScreenRect frame = FrameOnScreens(kept->Frame, screens);
  // The normal frame is set before the maximized state, so that leaving that state leads back to
  // the kept frame.
  setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
  if (kept->Maximized)
    setWindowState(windowState() | Qt::WindowMaximized);
  RestoreKeptSizes(*ConfigSplitter, kept->ConfigSizes);
  RestoreKeptSizes(*MapSplitter, kept->MapSizes);
}

void TMainForm::PlaceFirstWindow(const TScreenRect& screen) {
  // The splitters' handles and the window's frame, with room to spare.
  constexpr int kFramePixels = 40;
  const int least = ConfigPages->sizeHint().width() + kFirstStartBrowserWidth +
                    WholeLevelGridWidth() + kFramePixels;
  const TScreenRect frame = FirstStartFrame(screen, least);
  setGeometry(frame.Left, frame.Top, frame.Width, frame.Height);
  // The splitter is shared out later, in showEvent, when the window has its real size.
  WholeLevelPending = true;
}

int TMainForm::WholeLevelGridWidth() const {
  // A level is square, so this number serves both as the width wanted and as the height compared
  // below. With 600 pixels of cells and a frame of 1, a grid 602 high fits them; at 601 the scroll
  // bar's width is added.
  const int cells = GridSideOf(mkLabyrinth) * MapGrid->CellSize();
  const int frame = 2 * MapGrid->frameWidth();
  // A level taller than the grid's room scrolls, beside the cells.
  const bool scrolls = cells > MapGrid->height() - frame;
  return cells + frame + (scrolls ? MapGrid->verticalScrollBar()->sizeHint().width() : 0);
}

void TMainForm::GiveTheGridAWholeLevel() {
  const QList<int> sizes = MapSplitter->sizes();
  // The sharing below counts on exactly two panels, the browser first and the grid second.
  if (sizes.size() != 2)
    return;
  // If the browser's width were 500, a room of 1200 would allow the grid up to 700, so a level of
  // 620 gets its 620. A room of 800 allows max(400, 300) = 400, and the two panels share it
  // evenly.
  const int room = sizes[0] + sizes[1];
  // On a narrow screen the browser keeps its width, or half the room.
  const int grid =
      std::min(WholeLevelGridWidth(), std::max(room / 2, room - kFirstStartBrowserWidth));
  MapSplitter->setSizes({room - grid, grid});
}

void TMainForm::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Reading the flag also clears it, so a later hide and show does not undo the sizes the user has
  // set since.
  if (std::exchange(WholeLevelPending, false))
    GiveTheGridAWholeLevel();
}

void TMainForm::KeepWindowPlacement() {
  // The placement written next carries the splitter sizes too, so a pending timer has nothing left
  // to add.
  SplitterKeepTimer.stop();
  Parts.Settings.Check(WriteWindowPlacement(Parts.Settings.File(), ShownPlacement()));
}

void TMainForm::KeepSplitterSizes() {
  Parts.Settings.Check(WriteSplitterSizes(Parts.Settings.File(), ShownPlacement()));
}

}  // namespace kronvel
