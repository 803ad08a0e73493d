/*
 * Checks what follows when the embedded browser finishes a frame: TPageEvents reads a snapshot of
 * the game page, the main form's store takes its cells and player level, and status panel 0 shows
 * the explored share. A fake link serves recorded pages and answers at once, so results can be
 * checked right after Complete. When the external mode is on, the embedded page has to stay
 * unread. The form, the mode and the page events are built in that order, since each is given the
 * earlier ones, and destroyed in reverse.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLabel>
#include <QTcpServer>
#include <QTemporaryDir>

#include "TMainFormFakes.h"
#include "app/TExternalMode.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "app/TPageEvents.h"
#include "browser/TExternalBrowserLink.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// The embedded browser with a recorded labyrinth page in it.
class TPageShowingEmbedded : public TGameLink {
 public:
  bool Busy() const override { return BusyNow; }
  // The callback runs before this returns, so no test has to wait; the count shows whether a page
  // was read at all.
  void TakeSnapshot(TSnapshotDone done) override {
    ++Snapshots;
    done(Snapshot);
  }
  std::optional<TFrameRef> FindMoveFrame() const override { return std::nullopt; }
  TFrameRef TopDocument() const override { return {}; }
  void RunScript(const TFrameRef&, const QString&) override {}
  void Complete(const QString& windowName) { emit FrameCompleted(windowName); }

  QString Snapshot;
  bool BusyNow = false;
  int Snapshots = 0;
};

QString RecordedPage(const char* name) {
  QFile file(QStringLiteral(KRONVEL_SOURCE_DIR "/tests/data/pages/") + name);
  // A failed open is reported with the page's name but does not stop the test, which goes on with
  // empty text.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QString::fromUtf8(file.readAll());
}

class PageEventsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    LangTable() = {{"STR40", "Карта"}, {"STR41", "Силы"}};
    ASSERT_TRUE(Folder.isValid());
    QTcpServer closed;  // a loopback port nobody listens on
    // Port 0 lets the system pick a free port. The server goes out of scope at the end of SetUp,
    // and from then on the port in the settings is closed.
    closed.listen(QHostAddress::LocalHost, 0);
    ASSERT_TRUE(Settings.WriteInteger("Setups", "DebugPort", closed.serverPort()));
    Embedded.Snapshot = RecordedPage("lab_level3_stairs.json");
    Form = std::make_unique<TMainForm>(Fakes.Parts(nullptr, &Commands));
    Mode = std::make_unique<TExternalMode>(*Form, Settings, Commands, External, Fakes.Dialogs,
                                           Fakes.Sounds, TExternalMode::TParts{&Embedded, {}});
    Events = std::make_unique<TPageEvents>(Embedded, *Form, Fakes.Dialogs, Mode.get());
  }
  void TearDown() override {
    // Each object is destroyed before those it was given references or pointers to.
    Events.reset();
    Mode.reset();
    Form.reset();
    LangTable().clear();
  }
  // Adds up Known over the 30 x 30 cells of every level, with coordinates starting at 1.
  int KnownCells() const {
    int known = 0;
    for (int level = 0; level < kLevelCount; ++level) {
      for (int x = 1; x <= 30; ++x) {
        for (int y = 1; y <= 30; ++y)
          known += Form->Store().CellAt(level, x, y).Known;
      }
    }
    return known;
  }
  QString Panel0() const { return test::StatusPanel(*Form, 0).text(); }

  QTemporaryDir Folder;
  // Members are built in this order: the settings need the folder's path, and Commands below needs
  // both links.
  TIniFile Settings{Folder.filePath("data.ini").toStdString()};
  test::TMainFormFakes Fakes;
  TPageShowingEmbedded Embedded;
  TExternalBrowserLink External;
  TModeGameLink Commands{Embedded, External};
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TExternalMode> Mode;
  std::unique_ptr<TPageEvents> Events;
};

TEST_F(PageEventsTest, GameFrameOfTheEmbeddedBrowserIsReadThere) {
  // A frame of another name causes no snapshot; "game_ref" does.
  Embedded.Complete("loc");
  EXPECT_EQ(Embedded.Snapshots, 0);
  Embedded.Complete("game_ref");
  EXPECT_EQ(Embedded.Snapshots, 1);
  EXPECT_GT(KnownCells(), 0);
  EXPECT_EQ(Form->Store().PlayerLevel, 3);
}

TEST_F(PageEventsTest, AnUnreadPageIsToldInTheLanguageLoadedAndNoSnapshotIsSaved) {
  LangTable().push_back({"MAINFORM.SNAPSHOTUNREAD", "The page could not be read."});
  // An empty snapshot stands for a page that could not be read.
  Embedded.Snapshot.clear();
  Events->SaveSnapshotItemClick();
  EXPECT_EQ(Fakes.Dialogs.Messages, QStringList{"The page could not be read."});
  // The message comes instead of the save dialog, so the user is not asked for a file name in
  // vain.
  EXPECT_EQ(Fakes.Dialogs.Calls.filter("save file").size(), 0);
}

// In the external browser mode the embedded browser may still show an old
// game page; the page read is the external browser's (here none attached).
TEST_F(PageEventsTest, InTheExternalModeTheEmbeddedGameFrameIsNotReadWithTheEmbeddedReader) {
  Mode->SetIsSDI(true);
  Embedded.Complete("game_ref");
  EXPECT_EQ(Embedded.Snapshots, 0);
  EXPECT_EQ(KnownCells(), 0);
  // Level 3 is what the recorded page would have set, so any other value shows that it was not
  // applied.
  EXPECT_NE(Form->Store().PlayerLevel, 3);
  EXPECT_EQ(Panel0(), "Карта 0%");
}

// Status panel 0 follows every game page, also one that wrote no cell, and
// counts the cells the page has just written: the labyrinth page adds 3 cells
// of level 3 to 4 known before, 7 of 900 cells (1 %) where 4 were 0 %.
TEST_F(PageEventsTest, ExploredShareIsShownAfterEveryGamePage) {
  const struct {
    const char* Page;  // null: the browser is busy
    bool Written;
    const char* Shown;
  } pages[] = {{"town.json", false, "Карта 0%"},
               {nullptr, false, "Карта 0%"},
               {"lab_level3_stairs.json", true, "Карта 1%"}};
  for (const auto& page : pages) {
    // The panel is emptied first, so the expected text can only come from this page's update.
    test::StatusPanel(*Form, 0).clear();
    // The busy case leaves the town snapshot in place and changes only the flag.
    Embedded.BusyNow = page.Page == nullptr;
    if (page.Page != nullptr)
      Embedded.Snapshot = RecordedPage(page.Page);
    Form->Store().ShownLevel = 3;
    if (page.Written) {
      // Marks (30, 27) to (30, 30), 4 cells of 900 or 0.44 %, shown as 0 %. With the page's 3
      // cells it is 0.78 %, shown as 1 %, so the share is rounded to the nearest percent.
      for (int y = 27; y <= 30; ++y)
        Form->Store().CellAt(3, 30, y).Known = 1;
    }
    Embedded.Complete("game_ref");
    // More than the 4 cells marked above must be known if the page wrote some; the other cases
    // start and stay at none.
    EXPECT_EQ(KnownCells() > 4, page.Written) << (page.Page ? page.Page : "busy");
    EXPECT_EQ(Panel0(), page.Shown) << (page.Page ? page.Page : "busy");
  }
}

}  // namespace
}  // namespace kronvel
