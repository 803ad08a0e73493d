/*
 * Drives the real main form, with faked surroundings, through wheel, keys, menu commands and page
 * updates, and checks what the map grid then shows. The fixture shows the form in a window smaller
 * than the forest, so that scrolling matters. One group of tests covers zoom and scroll position,
 * another compares grabbed pixels with cells drawn apart or counts paint events, and the last
 * saves the level as a picture through scripted dialogs. Most tests write to the store directly
 * and then act as the user would.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <memory>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "TTempFolder.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TSettingsPage.h"
#include "map/MapClearing.h"
#include "pages/FollowPlayer.h"
#include "pages/PageUpdate.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// A forest shown in a window smaller than the grid.
class MapViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TMainForm>(Fakes.Parts());
    Form->resize(900, 700);
    Form->FormCreate();
    Form->show();
    // Grabs and paint events need a window that is really on screen. If it never appears, the
    // assertion ends the set-up here and the test fails before its body runs.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    test::SetupsControl<QRadioButton>(test::Setups(*Form), "ForestRadioButton")->setChecked(true);
  }
  TMapGrid& Grid() { return test::Grid(*Form); }
  QSpinBox& CellSizeBox() {
    return *test::SetupsControl<QSpinBox>(test::Setups(*Form), "CellSizeSpin");
  }
  // Sends the event straight to the viewport, so it has been handled when this returns. An angle
  // of 120 is one notch of a usual wheel; a negative angle turns it back.
  void Wheel(QPoint at, int angle, Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
    QWheelEvent wheel(at, Grid().viewport()->mapToGlobal(at), QPoint(), QPoint(0, angle),
                      Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Grid().viewport(), &wheel);
  }
  // Writes the position straight to the store, without a page update, so nothing scrolls yet.
  // Taking over ShownLevel puts the player on the level in view.
  void PutPlayer(int x, int y) {
    TMapStore& store = Form->Store();
    store.PlayerX = x;
    store.PlayerY = y;
    store.PlayerLevel = store.ShownLevel;
  }

  // These members are built in this order and destroyed in reverse. File needs the folder's path,
  // Fakes keeps a pointer to File and Form is built from Fakes, so the order must stay.
  test::TTempFolder Folder;
  TIniFile File{Folder.Path("data.ini")};
  test::TMainFormFakes Fakes{&File};
  std::unique_ptr<TMainForm> Form;
};

TEST_F(MapViewTest, CtrlWheelZoomsAroundTheCellUnderTheMouseAndKeepsTheSize) {
  Grid().SetView(30, 40);
  const QPoint mouse(137, 211);
  // Taken before the zoom: the same mouse point must still lie over this cell after each change of
  // size.
  const QPoint cell = Grid().CellAt(mouse);
  Wheel(mouse, 120);
  EXPECT_EQ(Grid().CellSize(), 22);
  EXPECT_EQ(CellSizeBox().value(), 22);
  EXPECT_EQ(File.ReadInteger("Setups", "CellSizeSpin", 0), 22);
  EXPECT_EQ(Grid().CellAt(mouse), cell);
  // One step is 2 pixels, so three notches back lead from 22 to 22 - 6 = 16.
  Wheel(mouse, -3 * 120);
  EXPECT_EQ(Grid().CellSize(), 16);
  EXPECT_EQ(Grid().CellAt(mouse), cell);
  // Without Ctrl the wheel scrolls, as before.
  Wheel(mouse, -120, Qt::NoModifier);
  EXPECT_EQ(Grid().CellSize(), 16);
}

TEST_F(MapViewTest, ZoomStopsAtTheCellSizeBounds) {
  struct TCase {
    int Start;
    int Steps;
    int Size;
  };
  // The odd sizes show that a step is cut at the bound instead of being refused: 39 + 2 = 41
  // becomes 40, and 11 - 2 = 9 becomes 10.
  const TCase cases[] = {{38, 1, 40},  {40, 1, 40},  {39, 1, 40}, {12, -1, 10},
                         {10, -1, 10}, {11, -1, 10}, {20, 2, 24}};
  for (const TCase& entry : cases) {
    CellSizeBox().setValue(entry.Start);
    emit test::Grid(*Form).ZoomRequested(entry.Steps, QPoint(50, 50));
    EXPECT_EQ(Grid().CellSize(), entry.Size) << entry.Start << " " << entry.Steps;
  }
}

TEST_F(MapViewTest, CtrlPlusAndMinusZoomWithoutTouchingTheBlendKeys) {
  test::SetupsControl<QCheckBox>(test::Setups(*Form), "BlendCheck")->setChecked(true);
  // Noted with BlendCheck on; the slider must hold the same value after all three key presses.
  const int blend = test::SetupsControl<QSlider>(test::Setups(*Form), "BlendTrackBar")->value();
  QTest::keyClick(&test::Part<QPlainTextEdit>(*Form, "FocusMemo"), Qt::Key_Plus,
                  Qt::ControlModifier);
  EXPECT_EQ(Grid().CellSize(), 22);
  QTest::keyClick(&test::Part<QPlainTextEdit>(*Form, "FocusMemo"), Qt::Key_Minus,
                  Qt::ControlModifier);
  QTest::keyClick(&test::Part<QPlainTextEdit>(*Form, "FocusMemo"), Qt::Key_Minus,
                  Qt::ControlModifier);
  EXPECT_EQ(Grid().CellSize(), 18);
  EXPECT_EQ(test::SetupsControl<QSlider>(test::Setups(*Form), "BlendTrackBar")->value(), blend);
}

TEST_F(MapViewTest, HomeScrollsThePlayerIntoTheMiddle) {
  PutPlayer(70, 80);
  Grid().SetView(0, 0);
  Grid().setFocus();
  QTest::keyClick(&Grid(), Qt::Key_Home);
  const QPoint middle = Grid().viewport()->rect().center();
  const QPoint player = Grid().CellCentre(70, 80);
  // The middle of the viewport seldom falls on the centre of a cell, so a difference of up to one
  // cell is accepted.
  EXPECT_LE(std::abs(player.x() - middle.x()), Grid().CellSize());
  EXPECT_LE(std::abs(player.y() - middle.y()), Grid().CellSize());
}

TEST_F(MapViewTest, ThePlayerStaysInViewWhenTheKindOrCellSizeChanges) {
  PutPlayer(90, 95);
  Grid().SetView(0, 0);
  // The forest is already chosen, and checking its button again would change nothing. The detour
  // over the labyrinth makes the next line a real change of kind.
  test::SetupsControl<QRadioButton>(test::Setups(*Form), "LabRadioButton")->setChecked(true);
  test::SetupsControl<QRadioButton>(test::Setups(*Form), "ForestRadioButton")->setChecked(true);
  EXPECT_TRUE(Grid().CellInView(90, 95));
  // A larger cell pushes the player out past the view's edge: it comes back.
  PutPlayer(50, 50);
  Grid().CentreOn(50, 50);
  // Moves the view right and down until the player is about three cells from its left and top
  // edges. Were the scroll offset then left alone, doubling the cells from 20 to 40 pixels would
  // turn an offset of 940 from column 47 into column 23, and column 50 would lie beyond the right
  // edge.
  Grid().SetView(Grid().View().LeftCol + Grid().View().VisibleCols / 2 - 3,
                 Grid().View().TopRow + Grid().View().VisibleRows / 2 - 3);
  CellSizeBox().setValue(40);
  EXPECT_TRUE(Grid().CellInView(50, 50));
}

// A view scrolled to the grid's end lies between cells; walking along the
// last columns and rows, each page leaves it where it is, and it moves only
// when the player nears its other edge.
TEST_F(MapViewTest, FollowingThePlayerMovesTheViewOnlyNearItsEdge) {
  QScrollBar& across = *Grid().horizontalScrollBar();
  QScrollBar& down = *Grid().verticalScrollBar();
  across.setValue(across.maximum());
  down.setValue(down.maximum());
  // If the end of the scroll range fell on a whole cell, the loop below would prove nothing about
  // a view lying between cells.
  ASSERT_NE(across.maximum() % Grid().CellSize(), 0);
  ASSERT_NE(down.maximum() % Grid().CellSize(), 0);
  const TGridRange view = Grid().View();
  const int lastCol = GridSideOf(mkForest) - 2;
  // Back and forth over the last third of the view, each way.
  for (int step = 0; step < 2 * view.VisibleCols; ++step) {
    // The remainder walks back from the last column and then starts again: with 30 columns in
    // view, steps 0 to 9 give lastCol down to lastCol - 9, and step 10 is at lastCol again. The
    // view must show at least three columns and rows, or this divides by zero.
    const int x = lastCol - step % (view.VisibleCols / 3);
    const int y = lastCol - step % (view.VisibleRows / 3);
    TPageUpdateResult page;
    page.Ran = true;
    // FollowPlayer works out the scroll from the view as it is now; ApplyPageUpdate carries it
    // out. Both bars must still be at their maximum after each step, so an error cannot hide by
    // cancelling out later.
    page.Scroll = FollowPlayer(Grid().View(), x, y);
    Form->ApplyPageUpdate(page);
    SCOPED_TRACE(testing::Message() << x << "," << y);
    EXPECT_EQ(across.value(), across.maximum());
    EXPECT_EQ(down.value(), down.maximum());
  }
  // Near the view's left edge it moves, to a whole column.
  TPageUpdateResult page;
  page.Ran = true;
  page.Scroll = FollowPlayer(Grid().View(), view.LeftCol + 1, lastCol);
  Form->ApplyPageUpdate(page);
  EXPECT_LT(across.value(), across.maximum());
  // Across, the view leaves its place between cells and lands on a column's edge. The player's row
  // is still near the end, so the vertical bar stays at its maximum.
  EXPECT_EQ(across.value() % Grid().CellSize(), 0);
  EXPECT_EQ(down.value(), down.maximum());
}

// The ruler cell (column, row) as the painter draws it alone.
QImage RulerCell(const TMainForm& form, TMapGrid& grid, int column, int row) {
  const int size = grid.CellSize();
  // The same format as the grabs are converted to, since images of different formats do not
  // compare equal.
  QImage image(size, size, QImage::Format_RGB32);
  // A new QImage holds undefined pixels, so whatever the painter leaves untouched needs a known
  // colour.
  image.fill(Qt::black);
  QPainter painter(&image);
  form.MapPainter().DrawCell(painter, grid.Scene(), column, row, QRect(0, 0, size, size));
  // Ends the painting before the image is handed on, as an image should not be returned while a
  // painter is active on it.
  painter.end();
  return image;
}

TEST_F(MapViewTest, TheRulersStayOverTheEdgesOfAScrolledForest) {
  const int size = Grid().CellSize();
  struct TCase {
    int Left, Top;
  };
  // The three views are scrolled both ways, down only and across only, so each ruler is also
  // checked while the other direction is at its start.
  for (const TCase& view : {TCase{30, 40}, TCase{0, 40}, TCase{30, 0}}) {
    Grid().SetView(view.Left, view.Top);
    const QImage shown = Grid().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The third column and row in view show their numbers at the edges.
    const QImage top = shown.copy(3 * size, 0, size, size);
    const QImage left = shown.copy(0, 3 * size, size, size);
    EXPECT_EQ(top, RulerCell(*Form, Grid(), view.Left + 3, 0)) << view.Left << "," << view.Top;
    EXPECT_EQ(left, RulerCell(*Form, Grid(), 0, view.Top + 3)) << view.Left << "," << view.Top;
  }
}

// Counts the paints a widget receives and what they painted.
class TPaintCounter : public QObject {
 public:
  explicit TPaintCounter(QWidget& widget) { widget.installEventFilter(this); }
  int Paints = 0;
  // The union of the painted regions in the widget's own coordinates; several small paints add up
  // here.
  QRegion Painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      ++Paints;
      Painted += static_cast<QPaintEvent*>(event)->region();
    }
    // Returning false passes the event on, so the widget still paints as usual while being
    // watched.
    return false;
  }
};

TEST_F(MapViewTest, ClearingACellsInfoAndItsUndoRepaintTheMap) {
  Form->Store().LutAt(0, 5, 6).Loot.Text = "Меч";
  Grid().SetView(0, 0);
  // The menu command acts on the cell under the mouse, and this signal tells the form which one
  // that is.
  emit test::Grid(*Form).GridMouseMove(Grid().CellCentre(5, 6));
  // Lets paints that are already waiting happen before the counter is installed, so that it sees
  // those of the command alone.
  QApplication::processEvents();
  TPaintCounter counter(*Grid().viewport());
  Form->Menus().ClearCellInfo->trigger();
  QApplication::processEvents();
  ASSERT_TRUE(Form->Store().LutAt(0, 5, 6).Loot.Text.empty());
  EXPECT_GT(counter.Paints, 0);
  counter.Paints = 0;
  ASSERT_TRUE(Form->Maps().Undo());
  QApplication::processEvents();
  ASSERT_EQ(Form->Store().LutAt(0, 5, 6).Loot.Text, "Меч");
  EXPECT_GT(counter.Paints, 0);
}

TEST_F(MapViewTest, AMarkedCellRepaintsItselfAndItsNeighboursOnly) {
  test::SetupsControl<QRadioButton>(test::Setups(*Form), "LabRadioButton")->setChecked(true);
  Grid().SetView(2, 3);
  emit test::Grid(*Form).GridMouseMove(Grid().CellCentre(6, 7));
  QApplication::processEvents();
  TPaintCounter counter(*Grid().viewport());
  Form->Menus().LabOblomItem->trigger();
  QApplication::processEvents();
  ASSERT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 0, 6, 7).Trap, 1);
  const int size = Grid().CellSize();
  // The centre of cell (5, 6) less half a cell is its top left corner. Three cells each way from
  // there cover columns 5 to 7 and rows 6 to 8, the ring around (6, 7); at 20 pixels a cell that
  // is 60 by 60.
  const QRect block(Grid().CellCentre(5, 6) - QPoint(size / 2, size / 2), QSize(3, 3) * size);
  EXPECT_GT(counter.Paints, 0);
  // Equality checks both sides: a smaller area would leave a neighbour stale, a larger one would
  // repaint more than needed.
  EXPECT_EQ(counter.Painted.boundingRect(), block);
  // What the screen shows is what a whole new picture of the view shows.
  QWidget& view = *Grid().viewport();
  const QPoint corner = view.mapTo(Form.get(), QPoint(0, 0));
  const QImage shown =
      Form->screen()
          ->grabWindow(Form->winId(), corner.x(), corner.y(), view.width(), view.height())
          .toImage()
          .convertToFormat(QImage::Format_RGB32);
  // The first image comes from the screen, where old pixels survive outside the repainted block;
  // grab() paints the whole view anew. A cell that changed outside the block would make them
  // differ.
  EXPECT_EQ(shown, view.grab().toImage().convertToFormat(QImage::Format_RGB32));
}

TEST_F(MapViewTest, TheLevelPictureIsTheRenderedGridAsPng) {
  Form->Store().CellAt(mkForest, 0, 0, 5, 6).Known = 1;
  const std::string path = Folder.Path("level.png");
  // The scripted dialog gives this path as the user's choice; an empty optional, as further down,
  // stands for a cancelled dialog.
  Fakes.Dialogs.Files = {QString::fromStdString(path)};
  Form->Menus().SaveLevelPictureItem->trigger();
  ASSERT_EQ(Fakes.Dialogs.Calls.size(), 1);
  EXPECT_TRUE(Fakes.Dialogs.Calls[0].startsWith(QStringLiteral("save file")));
  const QImage saved(QString::fromStdString(path), "PNG");
  const QImage expected = RenderGridImage(Form->MapPainter(), Grid().Scene(), Grid().CellSize());
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), expected);
  // The whole forest with its rulers, each cell as the window shows it.
  const int size = Grid().CellSize();
  EXPECT_EQ(saved.size(), QSize(102 * size, 102 * size));
  Grid().SetView(0, 0);
  const QImage shown = Grid().viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  // The window shows part of the forest only, so the pixels are compared in the first ten cells
  // each way, rulers included.
  const QRect corner(0, 0, 10 * size, 10 * size);
  EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32).copy(corner), shown.copy(corner));
  // A folder that is not there: the user is told, nothing is written.
  Fakes.Dialogs.Files = {QString::fromStdString(Folder.Path("missing/level.png"))};
  Form->Menus().SaveLevelPictureItem->trigger();
  ASSERT_EQ(Fakes.Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Fakes.Dialogs.Messages[0].contains(QStringLiteral("missing")));
  // Cancelled: nothing more.
  Fakes.Dialogs.Files = {std::nullopt};
  Form->Menus().SaveLevelPictureItem->trigger();
  EXPECT_EQ(Fakes.Dialogs.Messages.size(), 1);
}

TEST_F(MapViewTest, TheLevelPictureDialogStartsWhereTheMapFilesGo) {
  const QString chosen = QString::fromStdString(Folder.Path("chosen"));
  ASSERT_TRUE(QDir().mkpath(chosen));
  // The first answer saves a map file into the chosen folder. The second cancels the picture
  // dialog, whose proposed path is all this test looks at; its name carries the shown level, 0.
  Fakes.Dialogs.Files = {chosen + "/forest.qrx", std::nullopt};
  Form->Menus().SaveItem->trigger();
  Form->Menus().SaveLevelPictureItem->trigger();
  ASSERT_EQ(Fakes.Dialogs.Calls.size(), 2);
  EXPECT_TRUE(Fakes.Dialogs.Calls[1].endsWith(" " + chosen + "/level-0.png"))
      << Fakes.Dialogs.Calls[1].toStdString();
}

}  // namespace
}  // namespace kronvel
