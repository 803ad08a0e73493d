/*
 * Checks that the main window's frame, maximised state and splitter sizes pass from one run to the
 * next through data.ini, and how the window opens when nothing is stored yet. A run is played by
 * Open, which builds a form over the fixture's ini file, and Close, which sends that form a close
 * event; another Open then reads what the earlier form left. Splitter and Close work on the
 * current form, so one must have been opened before them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QSplitter>
#include <memory>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "TTempFolder.h"
#include "WaitFor.h"
#include "app/TMainForm.h"
#include "map/MapClearing.h"
#include "settings/WindowPlacement.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// Main windows over one data.ini, opened and closed as runs of the program.
class WindowPlacementTest : public ::testing::Test {
 protected:
  TMainForm& Open() {
    // The old form goes first: it was built from the parts of the old fakes, which the next line
    // destroys.
    Form.reset();
    Fakes = std::make_unique<test::TMainFormFakes>(&File);
    Form = std::make_unique<TMainForm>(Fakes->Parts());
    Form->RestoreWindowPlacement();
    Form->FormCreate();
    Form->show();
    return *Form;
  }
  void Close() {
    // sendEvent returns only after the form has handled the event, so a test can read the ini file
    // straight after Close. The form itself lives on until the next Open.
    QCloseEvent event;
    QApplication::sendEvent(Form.get(), &event);
    EXPECT_TRUE(event.isAccepted());
  }
  QSplitter& Splitter(const char* name) {
    return *Form->findChild<QSplitter*>(QString::fromLatin1(name));
  }

  // Members are destroyed in reverse order: the form before its fakes, then the ini file, and the
  // folder last.
  test::TTempFolder Folder;
  TIniFile File{Folder.Path("data.ini")};
  std::unique_ptr<test::TMainFormFakes> Fakes;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(WindowPlacementTest, TheFirstStartOpensAtTheFrameOfTheScreen) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  const TScreenRect frame =
      FirstStartFrame({screen.left(), screen.top(), screen.width(), screen.height()});
  const QRect shown = Open().geometry();
  EXPECT_EQ(shown.size(), QSize(frame.Width, frame.Height));
  EXPECT_EQ(shown.center(), screen.center());
}

// On a 1600 x 1000 screen the first window shows a whole labyrinth level,
// rulers included, at the cell size set, beside the browser.
TEST_F(WindowPlacementTest, TheFirstWindowShowsAWholeLabyrinthLevel) {
  // The steps of Open are repeated here because Open passes no screen, and this test needs one of
  // a fixed size.
  Fakes = std::make_unique<test::TMainFormFakes>(&File);
  Form = std::make_unique<TMainForm>(Fakes->Parts());
  Form->RestoreWindowPlacement(TScreenRect{0, 0, 1600, 1000});  // the first start
  Form->FormCreate();
  Form->show();
  ASSERT_TRUE(test::WaitFor([&] { return test::Grid(*Form).View().VisibleCols > 0; }));
  const TGridRange view = test::Grid(*Form).View();
  EXPECT_EQ(test::Grid(*Form).CellSize(), kCellSizeDefault);
  EXPECT_EQ(view.VisibleCols, GridSideOf(mkLabyrinth));
  EXPECT_EQ(view.VisibleRows, GridSideOf(mkLabyrinth));
  EXPECT_GE(Form->BrowserPanel()->width(), TMainForm::kFirstStartBrowserWidth);
  EXPECT_LE(Form->width(), 1600);
}

TEST_F(WindowPlacementTest, SizePlaceAndPanelsComeBackAfterTheWindowClosed) {
  Open().setGeometry(40, 30, 760, 540);
  Splitter("ConfigSplitter").setSizes({300, 460});
  Splitter("MapSplitter").setSizes({200, 260});
  // QSplitter fits the sizes asked for to the room it has, so the sizes it really took are read
  // back and compared later.
  const QList<int> config = Splitter("ConfigSplitter").sizes();
  const QList<int> map = Splitter("MapSplitter").sizes();
  Close();
  EXPECT_EQ(File.ReadInteger("Window", "Width", 0), 760);
  EXPECT_EQ(File.ReadString("Window", "MapSplitter", ""),
            QStringLiteral("%1,%2").arg(map[0]).arg(map[1]).toStdString());

  Open();
  EXPECT_EQ(Form->geometry(), QRect(40, 30, 760, 540));
  ASSERT_TRUE(test::WaitFor([&] { return Splitter("MapSplitter").sizes() == map; }));
  EXPECT_EQ(Splitter("ConfigSplitter").sizes(), config);
  EXPECT_FALSE(Form->isMaximized());
}

TEST_F(WindowPlacementTest, AMaximisedWindowOpensMaximisedAndKeepsItsNormalFrame) {
  Open().setGeometry(40, 30, 700, 560);
  Form->showMaximized();
  Close();
  EXPECT_TRUE(File.ReadBool("Window", "Maximized", false));
  // The width kept is that of the normal frame, 700, not of the maximised window.
  EXPECT_EQ(File.ReadInteger("Window", "Width", 0), 700);
  EXPECT_TRUE(Open().isMaximized());
}

TEST_F(WindowPlacementTest, ADraggedSplitterIsKeptWithoutAClose) {
  Open();
  QSplitter& splitter = Splitter("ConfigSplitter");
  splitter.setSizes({280, 380});
  const QList<int> sizes = splitter.sizes();
  // setSizes does not emit splitterMoved, so the signal a drag would send is emitted by hand.
  emit splitter.splitterMoved(sizes[0], 1);
  const std::string kept = QStringLiteral("%1,%2").arg(sizes[0]).arg(sizes[1]).toStdString();
  EXPECT_TRUE(test::WaitFor([&] {
    // A fresh TIniFile reads the file anew at each try, so the test passes only once the sizes
    // have reached the disk.
    return TIniFile(Folder.Path("data.ini")).ReadString("Window", "ConfigSplitter", "") == kept;
  }));
}

}  // namespace
}  // namespace kronvel
