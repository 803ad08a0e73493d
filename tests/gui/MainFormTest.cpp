/*
 * Drives a real TMainForm through its menus, controls, mouse signals and key events, and checks
 * what reaches the map store, data.ini, the game link and the dialogs. The fixture builds the
 * window on fakes, so a test queues the dialog answers first, acts on the window, then reads the
 * store, the recorded scripts and the recorded dialog calls. The game fake sends no page back
 * after a step; a test that wants another step sets PositionKnown to 1 itself. The language table
 * is shared by the tests, so each one that fills it leaves it cleared. The settings and language
 * tests near the middle build their own window without the fixture.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <QtTest/QTest>
#include <deque>
#include <functional>
#include <map>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "WaitFor.h"
#include "app/TControlPanel.h"
#include "app/TLootTab.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"
#include "map/MapFile.h"
#include "pages/PositionDisplay.h"
#include "settings/LanguageFiles.h"
#include "settings/TIniFile.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// data.ini in a folder of its own; values are named "Section/Key".
class TFileSetups {
 public:
  // The name is split at its first slash: "Setups/BlendCheck" reads the key BlendCheck of the
  // section Setups. A name without a slash would not fail: npos + 1 wraps to 0, so the whole name
  // would serve as both section and key.
  std::string Value(const std::string& sectionKey) const {
    const std::size_t slash = sectionKey.find('/');
    return File.ReadString(sectionKey.substr(0, slash), sectionKey.substr(slash + 1), "");
  }
  // Writes the values straight into the file, past the window, so they count for a window created
  // afterwards. A refused write ends this helper with a failure recorded, but the calling test
  // goes on, with the remaining values unwritten.
  void Set(std::initializer_list<std::pair<std::string, std::string>> values) {
    for (const auto& [sectionKey, value] : values) {
      const std::size_t slash = sectionKey.find('/');
      ASSERT_TRUE(
          File.WriteString(sectionKey.substr(0, slash), sectionKey.substr(slash + 1), value));
    }
  }
  // Must stay above File, whose path is built from it; members are destroyed in reverse, so the
  // folder also outlives the file object.
  QTemporaryDir Folder;
  TIniFile File{Folder.filePath(QStringLiteral("data.ini")).toStdString()};
};

// The game page as the movement commands see it.
class TFakeGame : public TGameLink {
 public:
  bool Busy() const override { return false; }
  // Answers inside the call, so a test needs no event loop to get past a snapshot.
  void TakeSnapshot(TSnapshotDone done) override { done(QString()); }
  // With HasFrame false a move finds no frame to run its script in.
  std::optional<TFrameRef> FindMoveFrame() const override {
    return HasFrame ? std::optional<TFrameRef>(TFrameRef{{1, 1}, {}}) : std::nullopt;
  }
  TFrameRef TopDocument() const override { return {}; }
  // Keeps the script's text and runs nothing. As no new page follows, the position stays unknown
  // after a step until the test sets PositionKnown again.
  void RunScript(const TFrameRef&, const QString& code) override { Scripts << code; }
  bool HasFrame = true;
  QStringList Scripts;
};

// Holds one main window together with the fakes it works on. The order of the fields matters: each
// one is declared after those its initializer refers to, and the window comes after the settings,
// dialogs and game it was given.
class MainFormTest : public ::testing::Test {
 protected:
  // The texts go in before the window is built, so that they are there when FormCreate runs. A
  // text missing from this short list shows up as "--- Not Found ---", which the hint test counts
  // on.
  void SetUp() override {
    LangTable() = {{"STR20", "Сохранить карты?"},
                   {"STR21", "Выход"},
                   {"STR40", "Карта"},
                   {"STR18", "Удалить маркер"},
                   {"STR9", "Маркер"}};
    Create();
  }
  // The window goes first, while the table it takes its texts from is still filled; the table is
  // then emptied because it outlives the fixture and would carry over into the next test.
  void TearDown() override {
    Form.reset();
    LangTable().clear();
  }
  // Also serves as a restart in the middle of a test: the window and the dialogs are new, while
  // data.ini, the game and the other fakes keep what they hold. The old window has to go before
  // its dialogs are replaced, since it was given a plain pointer to them. Calls, Answers and Files
  // therefore start afresh after each call.
  void Create() {
    Form.reset();
    OwnDialogs = std::make_unique<test::TScriptedDialogs>();
    Dialogs = OwnDialogs.get();
    Form = std::make_unique<TMainForm>(Fakes.Parts(Dialogs, &Game));
    Form->resize(900, 700);
    Form->FormCreate();
  }
  // Moves the mouse over grid cell (column, row) of the unscrolled grid.
  QPoint Over(int column, int row) {
    // The point is the middle of the cell: with cells of 20 pixels, (3, 4) gives (70, 90). It is
    // returned so that a click can be sent to the same place; in GridDblClick(Over(3, 4)) the move
    // is delivered before the double click, as arguments are evaluated first.
    const int size = test::Grid(*Form).CellSize();
    const QPoint position(column * size + size / 2, row * size + size / 2);
    emit test::Grid(*Form).GridMouseMove(position);
    return position;
  }
  // A key stroke at the control: its press, then its release.
  void KeyUp(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    // sendEvent delivers within the call, so the effect can be checked on the next line. The press
    // carries no text, which sets it apart from the character keys sent by Type().
    target->setFocus();
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    Release(target, key, modifiers);
  }
  // Stands alone so that a test can send a release whose press went to another window.
  static void Release(QWidget* target, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
  }
  // The player on an exit cell of a maze page: Enter leaves the labyrinth.
  void StandOnTheExit() {
    // Both flags are needed for a key to reach the game: without InMaze a key just refreshes the
    // display, and without PositionKnown it is taken as pressed before the game has answered.
    TMapStore& store = Form->Store();
    store.InMaze = 1;
    store.PositionKnown = 1;
    store.PlayerX = 5;
    store.PlayerY = 5;
    store.CellAt(mkLabyrinth, 0, 0, 5, 5).Exit = 1;
  }
  // The event has key code 0 and just a text, so whatever reacts to it must go by the character.
  // No release follows.
  void Type(QWidget* target, const QString& text) {
    target->setFocus();
    QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(target, &event);
  }
  // Returns whether the window agreed to close; the event starts out accepted, so false means the
  // window refused it. The answer is used up only if a question is asked. Passing daCancel and
  // getting true therefore proves that there was no question.
  bool CloseAnswered(TUserDialogs::TAnswer answer) {
    Dialogs->Answers = {answer};
    QCloseEvent event;
    QApplication::sendEvent(Form.get(), &event);
    return event.isAccepted();
  }

  TMapStore& store() { return Form->Store(); }

  // Above Fakes, which keeps a pointer to the file inside it.
  TFileSetups Settings;
  test::TMainFormFakes Fakes{&Settings.File};
  std::unique_ptr<test::TScriptedDialogs> OwnDialogs;
  // The same object as OwnDialogs; each Create() replaces it, so a pointer or reference taken from
  // it earlier is no longer valid.
  test::TScriptedDialogs* Dialogs = nullptr;
  TFakeGame Game;
  // Created by SetUp() and released by TearDown() before the other fields are destroyed.
  std::unique_ptr<TMainForm> Form;
  // This and the next two are short names for fields of the map server fake. They are bound once,
  // so Fakes must be declared above them, and they go on counting across Create().
  std::pair<int, int>& OwnPlayer = Fakes.MapServer.OwnPlayer;
  std::vector<std::pair<TMapKind, int>>& Requests = Fakes.MapServer.Requests;
  std::vector<std::pair<TMapKind, int>>& Selections = Fakes.MapServer.Selections;
};

// The marker goes through Apply and so counts as a change, which brings up the question. After
// Cancel all must be as before: the marker, the player's position and the running auto-save.
TEST_F(MainFormTest, CloseQuestionCancelKeepsTheWindowAndTheMaps) {
  Form->Maps().Apply(TMarkerSet{0, 3, 3, "keep"});
  Form->Store().PlayerX = 5;
  EXPECT_FALSE(CloseAnswered(TUserDialogs::daCancel));
  EXPECT_EQ(Dialogs->Calls, QStringList{"question Выход Карты изменены после последнего "
                                        "сохранения. Изменены: Лабиринт.\nСохранить карты? "
                                        "+cancel"});
  EXPECT_EQ(Form->Store().LabMarkers[0].Items.size(), 1u);
  EXPECT_EQ(Form->Store().PlayerX, 5);
  EXPECT_TRUE(test::AutoSaveTimer(*Form).isActive());
}

// The reset on closing is partial: the labyrinth's markers and the player's position go (PlayerX
// becomes -1), while the forest's markers stay. The auto-save timer must stop too, or it could
// save the emptied maps.
TEST_F(MainFormTest, CloseQuestionNoClosesWithoutSavingAndResets) {
  Form->Maps().Apply(TMarkerSet{0, 3, 3, "gone"});
  Form->Store().ForestMarkers[0].Items = {{0, 3, 3, "forest"}};
  Form->Store().PlayerX = 5;
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daNo));
  EXPECT_EQ(Dialogs->Calls.size(), 1);
  EXPECT_TRUE(Form->Store().LabMarkers[0].Items.empty());
  EXPECT_EQ(Form->Store().ForestMarkers[0].Items.size(), 1u);
  EXPECT_EQ(Form->Store().PlayerX, -1);
  EXPECT_FALSE(test::AutoSaveTimer(*Form).isActive());
}

// Two dialogs follow one another here: Calls[0] is the question and Calls[1] the save dialog,
// which answers with the queued path. Map index 1 is chosen first, so the marker lands in
// LabMarkers[1], and it is looked for there in a fresh store loaded from the file.
TEST_F(MainFormTest, CloseQuestionYesSavesThroughTheDialog) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("maps.qrx"));
  Dialogs->Files = {path};
  Form->Maps().Apply(TMapIndexSelected{mkLabyrinth, 1});
  Form->Maps().Apply(TMarkerSet{2, 4, 5, "saved"});
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daYes));
  ASSERT_EQ(Dialogs->Calls.size(), 2);
  EXPECT_TRUE(Dialogs->Calls[1].startsWith(QStringLiteral("save ")));
  EXPECT_TRUE(Dialogs->Calls[1].endsWith(QStringLiteral("_.qrx")));  // no nick stored
  auto loaded = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*loaded, mkLabyrinth, path.toStdString()));
  EXPECT_EQ(loaded->LabMarkers[1].Items[0].Text, "saved");

  Create();  // a cancelled save dialog still closes
  Form->Maps().Apply(TMarkerSet{0, 1, 1, "unsaved"});
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daYes));
}

TEST_F(MainFormTest, RefusedFileShowsItsMessageAndChangesNothing) {
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("short.qrx"));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(1000, '\1'));
  file.close();
  Form->Store().LabMarkers[0].Items = {{0, 1, 1, "mine"}};
  // A copy of the whole cell, not a reference: a reference would follow the store and compare the
  // cell with itself.
  const TMapCell before = Form->Store().CellAt(mkLabyrinth, 0, 0, 1, 1);
  Dialogs->Files = {path};
  Form->Menus().LoadItem->trigger();
  // The first call is the open dialog, the second the message about the refused file.
  ASSERT_EQ(Dialogs->Calls.size(), 2);
  EXPECT_TRUE(Dialogs->Calls[1].contains(QStringLiteral("short.qrx")))
      << Dialogs->Calls[1].toStdString();
  EXPECT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 0, 1, 1), before);
  EXPECT_EQ(Form->Store().LabMarkers[0].Items[0].Text, "mine");
}

// Without the desktop's opener the help says which file it could not open
// and what is missing, instead of doing nothing.
TEST_F(MainFormTest, HelpWithoutTheDesktopsOpenerNamesTheFileAndTheOpener) {
  // With PATH naming one empty folder no program can be found by its name, whatever is installed
  // on the machine.
  QTemporaryDir emptyFolder;
  const QByteArray path = qgetenv("PATH");
  qputenv("PATH", emptyFolder.path().toLocal8Bit());
  Form->Menus().HelpItem->trigger();
  // Put back before the first check: a failed ASSERT leaves the test at once and would leave the
  // later tests without a PATH.
  qputenv("PATH", path);
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  EXPECT_TRUE(Dialogs->Messages[0].contains(QStringLiteral("help/index.html")));
  EXPECT_TRUE(Dialogs->Messages[0].contains(QStringLiteral("xdg-open")));
}

// The menu's dialogs are the program's other windows: each command opens its own.
TEST_F(MainFormTest, TheMenuOpensTheNickTheSettingsDialogAndTheAboutBox) {
  // A copy of the counters, so that the checks count just the windows opened by the three
  // commands, whatever was opened while the form was created.
  const test::TRecordedWindows before = Fakes.Windows;
  Form->Menus().LogPassItem->trigger();
  Form->Menus().ParamItem->trigger();
  Form->Menus().AboutItem->trigger();
  EXPECT_EQ(Fakes.Windows.NickDialogs, before.NickDialogs + 1);
  EXPECT_EQ(Fakes.Windows.ParameterDialogs, before.ParameterDialogs + 1);
  EXPECT_EQ(Fakes.Windows.AboutBoxes, before.AboutBoxes + 1);
}

// A map file from the command line goes into the maps of its kind, which
// becomes the active one; a file that is no map or merge file is named.
TEST_F(MainFormTest, OpenedFilesLoadIntoTheirKindOrAreNamed) {
  QTemporaryDir folder;
  const std::string castleFile = folder.filePath(QStringLiteral("a_Castle.qrx")).toStdString();
  Form->Store().CellAt(mkCastle, 1, 2, 3, 4).Exit = 1;
  ASSERT_TRUE(WriteMapFile(Form->Store(), mkCastle, castleFile));
  // The exit is taken out of the store once it is in the file, so the 1 found below can have come
  // from loading alone.
  Form->Store().CellAt(mkCastle, 1, 2, 3, 4).Exit = 0;
  ASSERT_EQ(Form->Store().MapKind, mkLabyrinth);
  // The single message below belongs to notes.txt: the map file loads without one, and a bad name
  // in the same call does not undo its load.
  Form->OpenFiles({castleFile, "/nowhere/notes.txt"});
  EXPECT_EQ(Form->Store().MapKind, mkCastle);
  EXPECT_EQ(Form->Store().CellAt(mkCastle, 1, 2, 3, 4).Exit, 1);
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  EXPECT_TRUE(Dialogs->Messages[0].contains(QStringLiteral("/nowhere/notes.txt")));
}

// A double click on an empty cell numbers it, the second one getting "2"; on a marked cell it asks
// for the text instead.
TEST_F(MainFormTest, QuickMarkersAndTheDeleteQuestion) {
  emit test::Grid(*Form).GridDblClick(Over(3, 4));
  emit test::Grid(*Form).GridDblClick(Over(5, 4));
  EXPECT_EQ(Form->Store().LabMarkers[0].Items.size(), 2u);
  EXPECT_EQ(Form->Store().LabMarkers[0].Items[1].Text, "2");
  EXPECT_TRUE(Dialogs->Calls.isEmpty());  // empty cells are numbered without asking
  Dialogs->Texts = {QStringLiteral("  клад ")};
  // The cell already holds a marker, so the queued text is asked for. It is stored with its
  // blanks, while the delete question further down shows it trimmed, as "клад".
  emit test::Grid(*Form).GridDblClick(Over(3, 4));
  EXPECT_EQ(Form->Store().LabMarkers[0].Items[0].Text, "  клад ");
  Dialogs->Answers = {TUserDialogs::daYes};
  // The delete command works on the cell last under the mouse, so the mouse has to come back to
  // the marker first.
  Over(3, 4);
  Form->Menus().DelMarkerItem->trigger();
  EXPECT_EQ(Dialogs->Calls.last(), QStringLiteral("question Маркер Удалить маркер\n\"клад\"?"));
  ASSERT_EQ(Form->Store().LabMarkers[0].Items.size(), 1u);
  EXPECT_EQ(Form->Store().LabMarkers[0].Items[0].Text, "2");
  emit test::Grid(*Form).GridDblClick(Over(0, 4));  // a ruler
  EXPECT_EQ(Form->Store().LabMarkers[0].Items.size(), 1u);
}

// A stair down is written at both ends: the command on level 3 gives cell (5, 7) there its WayDown
// and the same cell on level 4 its WayUp, marks both as known and the lower one as visited.
TEST_F(MainFormTest, CellCommandsGoThroughTheCellUpdate) {
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(3);
  Over(5, 7);
  Form->Menus().SetDownItem->trigger();
  TMapStore& store = Form->Store();
  // References into the store, so the checks after each later command see its current state
  // without a new lookup.
  const TMapCell& shown = store.CellAt(mkLabyrinth, 0, 3, 5, 7);
  const TMapCell& below = store.CellAt(mkLabyrinth, 0, 4, 5, 7);
  EXPECT_EQ(shown.WayDown, 1);
  EXPECT_EQ(below.WayUp, 1);
  EXPECT_EQ(shown.Known + below.Known, 2);
  EXPECT_EQ(store.VisitAt(mkLabyrinth, 0, 4, 5, 7), 1);
  EXPECT_TRUE(test::Part<QPlainTextEdit>(*Form, "LabDownMemo")
                  .toPlainText()
                  .contains(QStringLiteral("L-3 5x7")));
  Form->Menus().SetFlagItem->trigger();  // a labyrinth has no flags
  EXPECT_EQ(shown.Flag, 0);
  Over(6, 7);
  Form->Menus().LabOblomItem->trigger();
  EXPECT_EQ(store.CellAt(mkLabyrinth, 0, 3, 6, 7).Trap, 1);
  EXPECT_EQ(store.CellAt(mkLabyrinth, 0, 3, 6, 7).TrapKind, 4);
  // The store has a cell at column 31, but the command must leave it without a trap.
  Over(31, 7);
  Form->Menus().LabOblomItem->trigger();
  EXPECT_EQ(store.CellAt(mkLabyrinth, 0, 3, 31, 7).Trap, 0);
}

// Follows the level through the kinds: the castle keeps the chosen level 4, while the forest has
// one level, so the box goes to 0 and is disabled. Just the combo box of the active kind stays
// enabled.
TEST_F(MainFormTest, MapKindAndLevelControls) {
  TSettingsPage& s = test::Setups(*Form);
  test::Part<QSpinBox>(*Form, "LvlSpin").setValue(4);
  test::SetupsControl<QRadioButton>(s, "CastleRadioButton")->setChecked(true);
  EXPECT_EQ(test::Grid(*Form).Side(), 42);
  EXPECT_EQ(Form->Store().ShownLevel, 4);
  EXPECT_TRUE(test::SetupsControl<QComboBox>(s, "CastleComboBox")->isEnabled());
  EXPECT_FALSE(test::SetupsControl<QComboBox>(s, "LabComboBox")->isEnabled());
  EXPECT_EQ(Settings.Value("Setups/CastleRadioButton"), "1");
  EXPECT_EQ(Settings.Value("Setups/LabRadioButton"), "0");
  test::SetupsControl<QRadioButton>(s, "ForestRadioButton")->setChecked(true);
  EXPECT_EQ(test::Grid(*Form).Side(), 102);
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 0);
  EXPECT_FALSE(test::Part<QSpinBox>(*Form, "LvlSpin").isEnabled());
  EXPECT_EQ(Form->Store().ShownLevel, 0);
  // A combo box can take index 2 only if it has three entries, so the test fills it before
  // choosing.
  test::SetupsControl<QComboBox>(s, "ForestComboBox")->addItems({"a", "b", "c"});
  test::ChooseMap(*Form, mkForest, 2);
  EXPECT_EQ(Form->Store().ForestIndex, 2);
  // Choosing a map reaches the map server as a selection; no request is made.
  EXPECT_EQ(Selections, (std::vector<std::pair<TMapKind, int>>{{mkForest, 2}}));
  EXPECT_TRUE(Requests.empty());
  EXPECT_EQ(Settings.Value("Setups/ForestComboBox"), "2");
  EXPECT_TRUE(test::StatusPanel(*Form, 0).text().startsWith(QStringLiteral("Карта ")));
}

TEST_F(MainFormTest, CellSizeAndTransparency) {
  TSettingsPage& s = test::Setups(*Form);
  // Puts the text into the box's edit line, as a user halfway through typing would. The 5 must not
  // become the cell size: the grid stays at 20.
  test::SetupsControl<QSpinBox>(s, "CellSizeSpin")
      ->findChild<QLineEdit*>()
      ->setText(QStringLiteral("5"));
  EXPECT_EQ(test::Grid(*Form).CellSize(), 20);
  test::SetupsControl<QSpinBox>(s, "CellSizeSpin")->setValue(15);
  EXPECT_EQ(test::Grid(*Form).CellSize(), 15);
  // The inset follows the cell size; 15 pixels give 5.
  EXPECT_EQ(test::Grid(*Form).Scene().DoorInset, 5);
  EXPECT_EQ(Settings.Value("Setups/CellSizeSpin"), "15");
  test::SetupsControl<QCheckBox>(s, "BlendCheck")->setChecked(true);
  EXPECT_EQ(Settings.Value("Setups/BlendCheck"), "1");
  test::SetupsControl<QSlider>(s, "BlendTrackBar")->setValue(100);
  // The slider tells how much is taken off full opacity: 100 gives (255 - 100) / 255, about 0.61,
  // and 0 gives exactly 1.
  EXPECT_NEAR(Form->windowOpacity(), 155 / 255.0, 0.01);
  test::SetupsControl<QSlider>(s, "BlendTrackBar")->setValue(0);
  EXPECT_DOUBLE_EQ(Form->windowOpacity(), 1.0);
  EXPECT_EQ(Settings.Value("Setups/BlendTrackBar"), "0");
}

// SetUp() has already made a window, so the values are written now and a second Create() reads
// them. The size 55 is cut to 40 and the corrected value goes back into data.ini; map index 7
// falls back to 0.
TEST_F(MainFormTest, StartUpRestoresAndClampsSavedControls) {
  Settings.Set({{"Setups/CellSizeSpin", "55"},
                {"Setups/LabComboBox", "7"},
                {"Setups/CastleRadioButton", "1"},
                {"Setups/MetatlCheckBox", "1"}});
  Create();
  EXPECT_EQ(test::Grid(*Form).CellSize(), 40);
  EXPECT_EQ(Settings.Value("Setups/CellSizeSpin"), "40");
  EXPECT_EQ(Form->Store().LabIndex, 0);
  EXPECT_EQ(Form->Store().MapKind, mkCastle);
  EXPECT_TRUE(test::SetupsControl<QCheckBox>(test::Setups(*Form), "MetatlCheckBox")->isChecked());
  EXPECT_TRUE(test::SetupsControl<QCheckBox>(test::Setups(*Form), "WhiteCheckBox")->isChecked());
}

// The player starts at (5, 5) with a passage above and a red door above (5, 4), so two steps up
// test first a free side and then a door.
TEST_F(MainFormTest, KeysWalkThePlayerThroughTheGamePage) {
  TMapStore& store = Form->Store();
  store.InMaze = 1;
  store.PlayerX = 5;
  store.PlayerY = 5;
  store.CellAt(mkLabyrinth, 0, 0, 5, 5).Top = wkPassage;
  store.CellAt(mkLabyrinth, 0, 0, 5, 4).Top = wkRedDoor;
  KeyUp(&test::Grid(*Form), Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(Game.Scripts, QStringList{"goTo(3)"});
  // The step is carried out in the store at once, without waiting for the game: the player stands
  // at (5, 4), the map server is told, and PositionKnown falls to 0, which blocks the next key
  // until a page arrives.
  EXPECT_EQ(store.PlayerY, 4);
  EXPECT_EQ(store.PositionKnown, 0);
  EXPECT_EQ(OwnPlayer, std::make_pair(5, 4));
  KeyUp(&test::Part<QPlainTextEdit>(*Form, "FocusMemo"),
        Qt::Key_Up);  // the game has not answered yet
  EXPECT_EQ(Game.Scripts.size(), 1);

  // Stands in for the page that would confirm the step. The following keys are thus refused for
  // their own reasons and not for an unknown position.
  store.PositionKnown = 1;
  KeyUp(test::SetupsControl<QSpinBox>(test::Setups(*Form), "CellSizeSpin"),
        Qt::Key_Up);  // digits and keys belong to the box
  EXPECT_EQ(Game.Scripts.size(), 1);
  test::SetupsControl<QCheckBox>(test::Setups(*Form), "RedCheckBox")->setChecked(false);
  KeyUp(&test::Grid(*Form), Qt::Key_Up);  // a red door, not allowed
  EXPECT_EQ(Game.Scripts.size(), 1);
  EXPECT_EQ(store.PlayerY, 4);
  test::SetupsControl<QCheckBox>(test::Setups(*Form), "RedCheckBox")->setChecked(true);
  KeyUp(&test::Grid(*Form), Qt::Key_Up);
  EXPECT_EQ(Game.Scripts.last(), QStringLiteral("goTo(3)"));
  EXPECT_EQ(store.PlayerY, 3);

  store.PositionKnown = 1;
  // The script count stays at 2: the key sends nothing and merely replaces the stale text with the
  // position in the store, (5, 3) on level 0.
  store.InMaze = 0;  // the last page was no maze page: only the display
  test::Part<QLineEdit>(*Form, "CurCooEdit").setText(QStringLiteral("stale"));
  KeyUp(&test::Grid(*Form), Qt::Key_Up);
  EXPECT_EQ(Game.Scripts.size(), 2);
  EXPECT_EQ(test::Part<QLineEdit>(*Form, "CurCooEdit").text(), QStringLiteral("L-0 5x3"));
}

// After "Очистить карту" the keys and the walks say why they do nothing;
// the next page puts the player back.
TEST_F(MainFormTest, AfterClearingTheMapsKeysSayThePositionIsUnknown) {
  TMapStore& store = Form->Store();
  store.InMaze = 1;
  store.PlayerX = 5;
  store.PlayerY = 5;
  // Resets the position to -1 but not InMaze, so the key still counts as a move in the maze and
  // has to explain why nothing happens.
  Form->Maps().Apply(TMapsReset{});
  ASSERT_EQ(store.PlayerX, -1);
  const QString unknown = QString::fromUtf8("Позиция неизвестна: обновите страницу игры");
  KeyUp(&test::Grid(*Form), Qt::Key_Up);
  EXPECT_TRUE(Game.Scripts.isEmpty());
  EXPECT_EQ(Form->statusBar()->currentMessage(), unknown);
  // Cleared so that the next check cannot be met by the message left over from the key.
  Form->statusBar()->clearMessage();
  Form->Menus().ExploreLevelItem->trigger();
  EXPECT_EQ(Form->statusBar()->currentMessage(), unknown);
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

// Both strokes have the same key code and differ just in the keypad modifier. The first must leave
// the list empty; the second runs the stored loot script and adds one row, where the "(2)" of the
// name has become the count "2" in column 1.
TEST_F(MainFormTest, OnlyKeypadZeroPicksUpTheLoot) {
  TMapStore& store = Form->Store();
  store.InMaze = 1;
  store.PositionKnown = 1;
  store.PlayerX = 5;
  store.PlayerY = 5;
  store.LutAt(mkLabyrinth, 0, 0, 5, 5).Loot = {"(2) Кристалл", "pickUp(7)"};
  const QTreeWidget& list = *test::Loot(*Form).LutList;
  KeyUp(&test::Grid(*Form), Qt::Key_0);  // the "0" of the main row
  EXPECT_TRUE(Game.Scripts.isEmpty());
  EXPECT_EQ(list.topLevelItemCount(), 0);
  KeyUp(&test::Grid(*Form), Qt::Key_0, Qt::KeypadModifier);
  EXPECT_EQ(Game.Scripts, QStringList{"pickUp(7)"});
  ASSERT_EQ(list.topLevelItemCount(), 1);
  EXPECT_EQ(list.topLevelItem(0)->text(1), QStringLiteral("2"));
}

// The box takes the press of Enter and closes; the release then reaches the
// main window, which must not take it for the use-passage key.
TEST_F(MainFormTest, EnterThatClosesABoxIsNotTakenByTheWindow) {
  QTemporaryDir folder;
  const QString mapFile = folder.filePath(QStringLiteral("maps.qrx"));
  // The file has to exist for the open dialog to accept it; the temporary QFile closes it again at
  // the end of the statement.
  QFile(mapFile).open(QIODevice::WriteOnly);
  // Kept and set back after the loop, so that later tests do not depend on where the file dialogs
  // left the working folder.
  const QString previousFolder = QDir::currentPath();
  StandOnTheExit();
  Form->show();
  test::Grid(*Form).setFocus();
  // The real dialogs, not the scripted ones: the point is which window gets the press and which
  // the release.
  TScreenDialogs screen(Form.get());
  const std::pair<const char*, std::function<void()>> boxes[] = {
      {"message", [&] { screen.Message("c", "Путь не найден!", TUserDialogs::diInformation); }},
      {"question", [&] { screen.Question("c", "?", true); }},
      {"prompt", [&] { screen.TextPrompt("c", "p", "text"); }},
      {"open dialog", [&] { screen.OpenMapFile(folder.path(), mkLabyrinth); }},
      {"save dialog", [&] { screen.SaveMapFile(mapFile, mkLabyrinth); }},
  };
  for (const auto& [name, open] : boxes) {
    SCOPED_TRACE(name);
    bool pressed = false;
    QTimer enter;
    // open() does not return until its box closes, so the press has to come from a timer running
    // in the box's own event loop. The tick does nothing until a box is up, and pressed limits it
    // to a single Enter per box.
    QObject::connect(&enter, &QTimer::timeout, [&] {
      QWidget* box = QApplication::activeModalWidget();
      if (box == nullptr || pressed)
        return;
      if (auto* files = qobject_cast<QFileDialog*>(box))
        files->selectFile(mapFile);
      pressed = true;
      QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &press);
    });
    enter.start(5);
    open();
    enter.stop();
    EXPECT_TRUE(pressed);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // The key is let go after the box has closed, so its release lands in the main window without
    // a press before it. Taken for a stroke it would send goTo(7), as the player stands on an
    // exit.
    Release(Form->focusWidget() != nullptr ? Form->focusWidget() : Form.get(), Qt::Key_Return);
    EXPECT_TRUE(Game.Scripts.isEmpty()) << Game.Scripts.join(' ').toStdString();
  }
  QDir::setCurrent(previousFolder);
  // Shows that the exit did work all along, so the empty script lists above come from the missing
  // press.
  KeyUp(&test::Grid(*Form), Qt::Key_Return);  // a whole stroke on the map takes the exit
  EXPECT_EQ(Game.Scripts, QStringList{"goTo(7)"});
}

// Arrows belong to the control that has them; only the map, the focus field
// and the browser panel step.
TEST_F(MainFormTest, ArrowsInOtherControlsDoNotStep) {
  StandOnTheExit();
  TMapStore& store = Form->Store();
  // The side between (5, 5) and (5, 6) is kept in both cells, so both are opened for the step
  // down.
  store.CellAt(mkLabyrinth, 0, 0, 5, 5).Bottom = wkPassage;
  store.CellAt(mkLabyrinth, 0, 0, 5, 6).Top = wkPassage;
  Form->show();
  QApplication::processEvents();
  // Owned by the panel as its child. It stands for a control of the page, and needs its own show()
  // because the panel is already on screen.
  auto* browserField = new QLineEdit(Form->BrowserPanel());
  browserField->setObjectName(QStringLiteral("a field of the game page"));
  browserField->show();
  // Each control is paired with whether Down pressed in it moves the player.
  const std::pair<QWidget*, bool> controls[] = {
      {&test::Part<QSpinBox>(*Form, "LvlSpin"), false},
      {test::SetupsControl<QComboBox>(test::Setups(*Form), "LabComboBox"), false},
      {test::SetupsControl<QCheckBox>(test::Setups(*Form), "WhiteCheckBox"), false},
      {test::SetupsControl<QSlider>(test::Setups(*Form), "BlendTrackBar"), false},
      {&test::Part<QLineEdit>(*Form, "LabExitEdit"), false},
      {&test::Part<QPlainTextEdit>(*Form, "LabDownMemo"), false},
      {browserField, true},
      {&test::Part<QPlainTextEdit>(*Form, "FocusMemo"), true},
      {&test::Grid(*Form), true},
  };
  for (const auto& [control, steps] : controls) {
    SCOPED_TRACE(control->objectName().toStdString());
    // A step moves the player to row 6 and makes the position unknown, so every round starts again
    // from row 5 with a known position.
    Game.Scripts.clear();
    store.PlayerY = 5;
    store.PositionKnown = 1;
    KeyUp(control, Qt::Key_Down);
    EXPECT_EQ(Game.Scripts, steps ? QStringList{"goTo(4)"} : QStringList{});
    EXPECT_EQ(store.PlayerY, steps ? 6 : 5);
  }
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 0);  // the box took Down itself
}

// The black field keeps its three lines in view whatever keys it takes.
TEST_F(MainFormTest, FocusFieldTextStaysInView) {
  StandOnTheExit();
  Form->show();
  QApplication::processEvents();
  QPlainTextEdit* memo = &test::Part<QPlainTextEdit>(*Form, "FocusMemo");
  for (const int key :
       {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_PageDown, Qt::Key_End, Qt::Key_Right}) {
    // Without this the step keys after the first would be ignored as unanswered, and the field
    // would not be tested with keys that do step.
    store().PositionKnown = 1;
    KeyUp(memo, key);
  }
  QApplication::processEvents();
  EXPECT_EQ(memo->verticalScrollBar()->value(), 0);
  // cursorRect gives places relative to the viewport, so a first line not above 0 and a last line
  // not below the height mean that the whole text is visible.
  const QRect lastLine = memo->cursorRect(QTextCursor(memo->document()->lastBlock()));
  const QRect firstLine = memo->cursorRect(QTextCursor(memo->document()->firstBlock()));
  EXPECT_GE(firstLine.top(), 0);
  EXPECT_LE(lastLine.bottom(), memo->viewport()->height());
}

// Each character must change the control and, for the options checked here, write data.ini as a
// click would. At the top of the slider "+" has no effect, as 255 is its end; "-" takes off 2 and
// gives 253.
TEST_F(MainFormTest, CharacterKeysToggleTheOptionsAndSaveThem) {
  QPlainTextEdit* memo = &test::Part<QPlainTextEdit>(*Form, "FocusMemo");
  Type(memo, QStringLiteral("5"));
  EXPECT_TRUE(test::SetupsControl<QCheckBox>(test::Setups(*Form), "MetatlCheckBox")->isChecked());
  EXPECT_EQ(Settings.Value("Setups/MetatlCheckBox"), "1");
  Type(memo, QStringLiteral("9"));
  EXPECT_FALSE(test::SetupsControl<QCheckBox>(test::Setups(*Form), "WhiteCheckBox")->isEnabled());
  EXPECT_EQ(Settings.Value("Setups/AllDoorCheck"), "1");
  Type(memo, QStringLiteral("8"));
  Type(memo, QStringLiteral("*"));
  EXPECT_TRUE(test::SetupsControl<QCheckBox>(test::Setups(*Form), "BlendCheck")->isChecked());
  test::SetupsControl<QSlider>(test::Setups(*Form), "BlendTrackBar")->setValue(255);
  Type(memo, QStringLiteral("+"));
  EXPECT_EQ(test::SetupsControl<QSlider>(test::Setups(*Form), "BlendTrackBar")->value(), 255);
  Type(memo, QStringLiteral("-"));
  EXPECT_EQ(test::SetupsControl<QSlider>(test::Setups(*Form), "BlendTrackBar")->value(), 253);
  Type(&test::Grid(*Form), QStringLiteral("1"));  // the grid has no character keys
  EXPECT_TRUE(test::SetupsControl<QCheckBox>(test::Setups(*Form), "WhiteCheckBox")->isChecked());
}

// The pop-up menu takes the cell's hint off the screen.
TEST_F(MainFormTest, TheHintClosesWhenThePopUpMenuOpens) {
  Form->show();
  QWidget* viewport = test::Grid(*Form).viewport();
  const int size = test::Grid(*Form).CellSize();
  const QPoint position(3 * size + size / 2, 4 * size + size / 2);
  // The real cursor is moved as well as the signal sent, since the screen hint depends on where
  // the pointer is. This is why the point is worked out here and Over() is not used.
  QCursor::setPos(viewport->mapToGlobal(position));
  emit test::Grid(*Form).GridMouseMove(position);
  ASSERT_TRUE(test::WaitFor([] { return QToolTip::isVisible(); }, 5000));
  // The right click as the mouse enters the next cell, its hint due.
  const QPoint next = position + QPoint(size, 0);
  QCursor::setPos(viewport->mapToGlobal(next));
  emit test::Grid(*Form).GridMouseMove(next);
  emit test::Grid(*Form).GridMouseUp(Qt::RightButton, next);
  ASSERT_TRUE(Form->Menus().MapGridPopup->isVisible());
  // Gives a hint that was already due the time to appear; checking at once would pass even if it
  // came up a moment later.
  test::RunEventsFor(50);
  EXPECT_FALSE(QToolTip::isVisible());
  // The mouse resting on the grid beside the menu brings no hint either.
  QHelpEvent rest(QEvent::ToolTip, next, viewport->mapToGlobal(next));
  QApplication::sendEvent(viewport, &rest);
  EXPECT_FALSE(QToolTip::isVisible());
  // An open pop-up would go on taking mouse and key input in the tests that follow.
  Form->Menus().MapGridPopup->close();
}

// At the first start, with no kind button kept, the shown kind's is checked.
TEST_F(MainFormTest, TheFirstStartChecksTheButtonOfTheShownKind) {
  // SetUp() made this window on a data.ini without any values, so nothing but the shown kind can
  // have checked the button.
  EXPECT_EQ(Form->Store().MapKind, mkLabyrinth);
  EXPECT_TRUE(
      test::SetupsControl<QRadioButton>(test::Setups(*Form), "LabRadioButton")->isChecked());
  EXPECT_FALSE(
      test::SetupsControl<QRadioButton>(test::Setups(*Form), "CastleRadioButton")->isChecked());
}

// The merge dialog offers merge files and map files, and every file.
TEST_F(MainFormTest, TheMergeDialogListsMergeAndMapFiles) {
  TScreenDialogs screen(Form.get());
  QStringList filters;
  QTimer look;
  // OpenMergeFile blocks while its dialog is up, so the timer reads the filters from inside and
  // then rejects the dialog to let the call return. Ticks before it opens find no modal widget,
  // and the cast gives null.
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (auto* files = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
      filters = files->nameFilters();
      files->reject();
    }
  });
  look.start(5);
  EXPECT_FALSE(screen.OpenMergeFile(QDir::tempPath() + QStringLiteral("/")));
  look.stop();
  EXPECT_EQ(filters, (QStringList{QStringLiteral("Файлы обмена и карты (*.mrg *.qrx)"),
                                  QStringLiteral("Все файлы (*)")}));
}

// The marker is added after the first hint was built. Entering (3, 4) again, or returning to it
// from the ruler in column 0, keeps the old "3x4"; a visit to another cell, (3, 5), makes the
// return a new entry, and the marker's line appears. Its label has no text in the fixture's table,
// hence "--- Not Found ---".
TEST_F(MainFormTest, HintIsBuiltOncePerCellEntered) {
  Over(3, 4);
  EXPECT_EQ(test::Grid(*Form).Hint(), QStringLiteral("3x4"));
  Form->Store().LabMarkers[0].Items = {{0, 3, 4, "A"}};
  Over(3, 4);
  Over(0, 4);
  Over(3, 4);
  EXPECT_EQ(test::Grid(*Form).Hint(), QStringLiteral("3x4"));
  Over(3, 5);
  Over(3, 4);
  EXPECT_EQ(test::Grid(*Form).Hint(), QStringLiteral("3x4\n--- Not Found ---A"));
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

// A settings file that refuses writes is told once, not at every click, and
// again once a write went through before it refuses anew.
TEST(MainFormSettings, ARefusedWriteIsToldOnce) {
  // data.ini's folder is a file: every write is refused until it goes.
  QTemporaryDir folder;
  const QString blocker = folder.filePath(QStringLiteral("config"));
  // Puts a plain file where the folder of data.ini should be; no file can be created below it,
  // whatever the rights of the user running the test.
  const auto block = [&] {
    QFile file(blocker);
    return file.open(QIODevice::WriteOnly);
  };
  ASSERT_TRUE(block());
  TIniFile file((blocker + QStringLiteral("/data.ini")).toStdString());
  test::TMainFormFakes fakes(&file);
  TMainForm form(fakes.Parts());
  // A reference, so the size checked below grows as further messages are shown.
  const std::vector<test::TScriptedDialogs::TShown>& told = fakes.Dialogs.Told;
  // Three different controls each try to write, yet one warning is expected. The size is raised by
  // one from its current value because a spin box signals no change when set to the value it has.
  test::SetupsControl<QCheckBox>(test::Setups(form), "WhiteCheckBox")->toggle();
  test::SetupsControl<QSpinBox>(test::Setups(form), "CellSizeSpin")
      ->setValue(test::SetupsControl<QSpinBox>(test::Setups(form), "CellSizeSpin")->value() + 1);
  test::SetupsControl<QCheckBox>(test::Setups(form), "StayOnTopCheckBox")->toggle();
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(told[0].Icon, TUserDialogs::diWarning);
  EXPECT_TRUE(told[0].Text.contains(QStringLiteral("config"))) << told[0].Text.toStdString();

  ASSERT_TRUE(QFile::remove(blocker));
  // The second toggle brings the box back to checked, hence the "1" in the file. This write goes
  // through, shows nothing, and makes the next refusal count as new.
  test::SetupsControl<QCheckBox>(test::Setups(form), "WhiteCheckBox")->toggle();
  EXPECT_EQ(file.ReadString("Setups", "WhiteCheckBox", ""), "1");
  EXPECT_EQ(told.size(), 1u);
  // The write has made "config" a folder, which must go before the blocking file can take its
  // name.
  ASSERT_TRUE(QDir(blocker).removeRecursively());
  ASSERT_TRUE(block());
  // Two refused writes in a row, one new message: the total goes from 1 to 2.
  test::SetupsControl<QCheckBox>(test::Setups(form), "RedCheckBox")->toggle();
  test::SetupsControl<QCheckBox>(test::Setups(form), "RedCheckBox")->toggle();
  EXPECT_EQ(told.size(), 2u);
}

// The language files of the program name the window's controls.
TEST(MainFormLanguage, ControlKeysReachTheirControls) {
  // Works with the program's own language folder and without a settings file, so the numbers and
  // texts checked here change with those language files.
  test::TMainFormFakes fakes(nullptr, KRONVEL_SOURCE_DIR "/data/Lang");
  TMainForm form(fakes.Parts());
  form.FormCreate();
  EXPECT_EQ(test::SetupsControl<QComboBox>(test::Setups(form), "LabComboBox")->count(), 4);
  EXPECT_EQ(test::SetupsControl<QComboBox>(test::Setups(form), "ForestComboBox")->count(), 8);
  EXPECT_EQ(test::SetupsControl<QComboBox>(test::Setups(form), "LabComboBox")->currentIndex(), 0);
  EXPECT_GE(test::SetupsControl<QComboBox>(test::Setups(form), "LangCombo")->count(), 2);
  EXPECT_EQ(test::SetupsControl<QComboBox>(test::Setups(form), "LangCombo")->currentText(),
            QStringLiteral("Русский"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Кронвел Лабиринта"));
  EXPECT_EQ(test::Part<QPlainTextEdit>(form, "FocusMemo").toPlainText(),
            QStringLiteral("Клик для \n100% работы \nстрелок"));
  EXPECT_FALSE(form.Menus().SaveItem->text().isEmpty());
  EXPECT_NE(form.Menus().SaveItem->text(), QStringLiteral("--- Not Found ---"));
  // Creating the window filled the shared table, and no fixture clears it here. The checks above
  // are all EXPECT, so this line is reached even when one of them fails.
  LangTable().clear();
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

TEST_F(MainFormTest, PagesThatKeepDisagreeingWithTheWallsAskWhetherTheMapIsTheRightOne) {
  test::ChooseMap(*Form, mkLabyrinth, 1);
  // Stands for a page that was read but whose walls differ from the map. Two of them in a row stay
  // silent, as single pages may disagree; the third brings the question up in the status bar.
  TPageUpdateResult disagreeing;
  disagreeing.Ran = true;
  disagreeing.WallsContradictMap = true;
  Form->ApplyPageUpdate(disagreeing);
  Form->ApplyPageUpdate(disagreeing);
  EXPECT_TRUE(Form->statusBar()->currentMessage().isEmpty());
  Form->ApplyPageUpdate(disagreeing);
  const QString name =
      test::SetupsControl<QComboBox>(test::Setups(*Form), "LabComboBox")->currentText();
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Стены не совпадают с картой «%1» — выбрана та карта?").arg(name));
  // Another map chosen: its own pages start the count again.
  Form->statusBar()->clearMessage();
  // After the change a single disagreeing page must be silent again. Had the count gone on from
  // three, the message would return at once.
  test::ChooseMap(*Form, mkLabyrinth, 2);
  Form->ApplyPageUpdate(disagreeing);
  EXPECT_TRUE(Form->statusBar()->currentMessage().isEmpty());
  EXPECT_TRUE(Dialogs->Calls.empty());  // nothing is refused or asked
}

TEST_F(MainFormTest, PageResultsReachTheirControls) {
  // The level is written to the store directly and the result merely reports that it changed; the
  // level box has to take its value from the store.
  Form->Store().ShownLevel = 6;
  TPageUpdateResult result;
  result.Ran = true;
  result.ShownLevelChanged = true;
  // Added after the window was created, so the label has to be looked up when the result is
  // applied. With 97 it gives "Выносливость: 97%".
  LangTable().push_back({"STR41", "Выносливость:"});
  result.StaminaPanel = 97;
  result.Scroll = TGridScroll{5, 3};
  result.Error = TPageError{peConversion, "not a number"};
  // Small enough for the grid to need scrolling. Shown at a size that fits the whole map, it would
  // have no range to scroll to column 5 and row 3.
  Form->resize(700, 420);
  Form->show();  // the grid gets its size and scroll range
  QApplication::processEvents();
  Form->ApplyPageUpdate(result);
  // The position display follows the model, not the page's result.
  Form->Maps().Apply(TPageStateChanged{.PlayerX = 3, .PlayerY = 4});
  // The expected texts are computed from the same store, so the test checks that they reach the
  // controls and does not fix their wording.
  const TPositionTexts display = PositionDisplay(Form->Store());
  EXPECT_EQ(test::Part<QSpinBox>(*Form, "LvlSpin").value(), 6);
  EXPECT_EQ(Form->Store().ShownLevel, 6);
  EXPECT_EQ(test::StatusPanel(*Form, 1).text(), QStringLiteral("Выносливость: 97%"));
  EXPECT_EQ(test::Part<QLineEdit>(*Form, "CurCooEdit").text(),
            QString::fromStdString(display.Coords));
  EXPECT_EQ(test::StatusPanel(*Form, 0).text(),
            QStringLiteral("Карта %1%").arg(display.KnownPercent));
  EXPECT_EQ(test::Grid(*Form).View().LeftCol, 5);
  EXPECT_EQ(test::Grid(*Form).View().TopRow, 3);
  ASSERT_EQ(Dialogs->Calls.size(), 1);
  EXPECT_TRUE(Dialogs->Calls[0].endsWith(QStringLiteral("not a number")));
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

TEST_F(MainFormTest, RouteCommandsSearchDrawAndCopy) {
  LangTable().push_back({"STR12", "Путь не найден"});
  Over(2, 2);
  // Start and finish are taken from the cell last under the mouse, so each command has its own
  // Over() before it.
  Form->Menus().SetStartItem->trigger();
  Over(2, 3);
  Form->Menus().SetFinishItem->trigger();
  Form->Menus().FindItem->trigger();  // the side between them is unknown
  ASSERT_EQ(Dialogs->Calls.size(), 1);
  EXPECT_TRUE(
      Dialogs->Calls[0].endsWith(QStringLiteral("Путь не найден Не хватает разведанных клеток")));
  EXPECT_EQ(Dialogs->Icons, std::vector{TUserDialogs::diPlain});
  EXPECT_TRUE(Form->Routes().Picture().Track.empty());
  // A side belongs to two cells, and both must say passage before a route from (2, 2) to (2, 3) is
  // found.
  Form->Store().CellAt(mkLabyrinth, 0, 0, 2, 2).Bottom = wkPassage;
  Form->Store().CellAt(mkLabyrinth, 0, 0, 2, 3).Top = wkPassage;
  Form->Menus().FindItem->trigger();
  // Still the one box from the failed search: a route that is found opens none.
  EXPECT_EQ(Dialogs->Calls.size(), 1);
  ASSERT_EQ(Form->Routes().Picture().Track.size(), 2u);
  EXPECT_EQ(Form->Routes().Picture().StartX, 2);
  EXPECT_EQ(Form->Routes().Picture().FinishY, 3);
  Form->Menus().GetTrackItem->trigger();
  // The cells are listed from the finish back to the start, each with a blank before it.
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral(" 2x3 2x2"));
  Form->Menus().ClearItem->trigger();
  EXPECT_TRUE(Form->Routes().Picture().Track.empty());
  EXPECT_EQ(Form->Routes().Picture().StartX, -1);
  Form->Menus().SkipDoorItem2->trigger();  // F10 in the main menu: one state in both menus
  EXPECT_FALSE(Form->Menus().SkipDoorItem->isChecked());
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

TEST_F(MainFormTest, UndoAndRedoItemsNameTheStepInBothMenus) {
  const TMainMenus& m = Form->Menus();
  EXPECT_EQ(m.UndoItem->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
  EXPECT_EQ(m.RedoItem->shortcuts(),
            (QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Y),
                                 QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}));
  // Nothing has been done yet, so all four items are disabled and the text names no step.
  for (QAction* item : {m.UndoItem, m.RedoItem, m.UndoPopupItem, m.RedoPopupItem})
    EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
  EXPECT_EQ(m.UndoItem->text(), QStringLiteral("Отменить"));

  emit test::Grid(*Form).GridDblClick(Over(5, 9));
  // A copy, because the undo below removes the marker from the list and a reference into it would
  // be left dangling.
  const TMarker marker = Form->Store().LabMarkers[0].Items.at(0);
  const QString place = QStringLiteral("%1x%2").arg(marker.X).arg(marker.Y);
  for (QAction* item : {m.UndoItem, m.UndoPopupItem}) {
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Отменить: маркер ") + place);
  }
  EXPECT_FALSE(m.RedoItem->isEnabled());

  // Undo goes through the pop-up item and redo through the main menu's, while the state is checked
  // on both: whichever item is used, the two menus must agree.
  m.UndoPopupItem->trigger();
  EXPECT_TRUE(Form->Store().LabMarkers[0].Items.empty());
  EXPECT_FALSE(m.UndoItem->isEnabled());
  for (QAction* item : {m.RedoItem, m.RedoPopupItem}) {
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), QStringLiteral("Повторить: маркер ") + place);
  }
  m.RedoItem->trigger();
  ASSERT_EQ(Form->Store().LabMarkers[0].Items.size(), 1u);
  EXPECT_EQ(Form->Store().LabMarkers[0].Items[0].Text, marker.Text);
  EXPECT_FALSE(m.RedoItem->isEnabled());
}

TEST_F(MainFormTest, UndoKeysReachTheMenuItems) {
  Form->show();
  // Shortcuts work in the active window only, so the test has to wait until the window really is
  // active before sending keys.
  QApplication::setActiveWindow(Form.get());
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  Over(4, 4);
  Form->Menus().LabOblomItem->trigger();
  QWidget* grid = test::Grid(*Form).viewport();
  // One pixel inside the cell's corner, (81, 81) for cells of 20 pixels: the grid itself says
  // which cell the command hit.
  const QPoint cell = test::Grid(*Form).CellAt(
      QPoint(4 * test::Grid(*Form).CellSize() + 1, 4 * test::Grid(*Form).CellSize() + 1));
  // Looks the cell up on each call, so every check reads the store as it is after the last key.
  const auto trap = [&] {
    return Form->Store().CellAt(mkLabyrinth, 0, 0, cell.x(), cell.y()).Trap;
  };
  ASSERT_EQ(trap(), 1);
  // Each redo key gets its own undo before it: the trap goes 1, 0 and 1 with Ctrl+Y, then 0 and 1
  // with Ctrl+Shift+Z.
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(trap(), 0);
  QTest::keyClick(grid, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(trap(), 1);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(trap(), 0);
  QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(trap(), 1);
}

// Every case closes with Cancel queued. If the window closes, no question was asked; if it stays,
// the question came up. An accepted close resets the maps, so each case begins with Create().
TEST_F(MainFormTest, CloseAsksOnlyWhenTheMapsChangedSinceTheSave) {
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daCancel));  // nothing changed
  EXPECT_TRUE(Dialogs->Calls.isEmpty());

  QTemporaryDir folder;
  int saves = 0;
  // Each save to a new file: replacing one would ask first.
  const auto markAndSave = [&] {
    // Makes one change through the grid and saves it. Dialogs is read anew on each call, so the
    // helper goes on working after Create() has replaced the dialogs.
    emit test::Grid(*Form).GridDblClick(Over(3, 3));
    Dialogs->Files = {folder.filePath(QStringLiteral("maps%1.qrx").arg(++saves))};
    Form->Menus().SaveItem->trigger();
  };
  Create();
  markAndSave();
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daCancel));  // saved: no question
  EXPECT_EQ(Dialogs->Calls.size(), 1);

  Create();
  markAndSave();
  // Undoing is itself a difference from the saved file, although it takes a change back; the redo
  // that follows returns to exactly what was saved and ends the need to ask.
  Form->Menus().UndoItem->trigger();  // back past the save
  EXPECT_FALSE(CloseAnswered(TUserDialogs::daCancel));
  EXPECT_TRUE(Dialogs->Calls.last().startsWith(QStringLiteral("question ")));
  Form->Menus().RedoItem->trigger();  // at the saved state again
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daCancel));

  Create();
  markAndSave();
  // A copy, changed here and handed in as a page's cell, so the store changes through Apply alone.
  // What the game page brings must count as unsaved just like the user's own edits.
  TMapCell seen = Form->Store().CellAt(mkLabyrinth, 0, 0, 7, 7);
  seen.Exit = 1;
  seen.Known = 1;
  Form->Maps().Apply(TPageCellWritten{0, 7, 7, seen});  // a game page after the save
  EXPECT_FALSE(CloseAnswered(TUserDialogs::daCancel));

  Create();
  markAndSave();
  Form->Maps().Apply(TMarkerSet{0, 9, 9, "after"});
  // Fires the timer by hand, without waiting for its interval.
  test::Tick(test::AutoSaveTimer(*Form));  // the auto-save counts as a save
  EXPECT_TRUE(CloseAnswered(TUserDialogs::daCancel));
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

// The "no route" box names the option that would have found one.
TEST_F(MainFormTest, NoRouteBoxSaysWhatWouldFindOne) {
  LangTable().push_back({"STR12", "Путь не найден!"});
  Over(2, 2);
  Form->Menus().SetStartItem->trigger();
  Over(2, 3);
  Form->Menus().SetFinishItem->trigger();
  // Both cells show the blue door on their common side, so the one way from (2, 2) to (2, 3) leads
  // through it.
  Form->Store().CellAt(mkLabyrinth, 0, 0, 2, 2).Bottom = wkBlueDoor;
  Form->Store().CellAt(mkLabyrinth, 0, 0, 2, 3).Top = wkBlueDoor;
  // The item is on at the start, so one trigger turns it off; the ASSERT makes sure of that, as
  // the rest of the test means nothing with it on.
  Form->Menus().SkipDoorItem->trigger();  // "Игнор дверей" off
  ASSERT_FALSE(Form->Menus().SkipDoorItem->isChecked());
  Form->Menus().FindItem->trigger();
  ASSERT_EQ(Dialogs->Calls.size(), 1);
  EXPECT_TRUE(Dialogs->Calls[0].endsWith(
      QStringLiteral("Путь не найден! Есть путь через двери, которые не отмечены (F10)")));
  EXPECT_EQ(Dialogs->Icons, std::vector{TUserDialogs::diPlain});
  EXPECT_TRUE(Form->Routes().Picture().Track.empty());
  // With the option on again the same search succeeds: no second box, and a track of both cells.
  Form->Menus().SkipDoorItem->trigger();
  Form->Menus().FindItem->trigger();
  EXPECT_EQ(Dialogs->Calls.size(), 1);
  EXPECT_EQ(Form->Routes().Picture().Track.size(), 2u);
}

}  // namespace
}  // namespace kronvel

namespace kronvel {
namespace {

// A step refused by a door or a wall says why in the status bar, once.
TEST_F(MainFormTest, RefusedStepSaysWhyInTheStatusBar) {
  TMapStore& store = Form->Store();
  store.InMaze = 1;
  store.PlayerX = 5;
  store.PlayerY = 5;
  // Two different obstacles around (5, 5), a door above and a wall to the left, so that each
  // reason gets its own message.
  store.CellAt(mkLabyrinth, 0, 0, 5, 5).Top = wkBlueDoor;
  store.CellAt(mkLabyrinth, 0, 0, 5, 5).Left = wkWall;
  test::SetupsControl<QCheckBox>(test::Setups(*Form), "BlueCheckBox")->setChecked(false);
  // Counts changes of the status bar's message. A stroke is a press and a release, and the count
  // of 1 shows that the two together tell the reason just once.
  QSignalSpy told(Form->statusBar(), &QStatusBar::messageChanged);
  KeyUp(&test::Grid(*Form), Qt::Key_Up);
  EXPECT_TRUE(Game.Scripts.isEmpty());
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Синяя дверь не отмечена в «Проходить через»"));
  EXPECT_EQ(told.count(), 1);
  KeyUp(&test::Grid(*Form), Qt::Key_Left);
  EXPECT_EQ(Form->statusBar()->currentMessage(), QStringLiteral("Шаг не сделан: там стена"));
  EXPECT_TRUE(Game.Scripts.isEmpty());
}

}  // namespace
}  // namespace kronvel
