// The main window's map files: where saves go and dialogs start, the
// auto-save and what the status bar says of it.
#include <gtest/gtest.h>

#include <QAction>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <deque>

#include "KnownCells.h"
#include "PlayerActions.h"
#include "TFifoWatchdog.h"
#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "core/FileIo.h"
#include "map/MapFile.h"
#include "map/MapMerge.h"
#include "net/MapPackets.h"
#include "settings/LanguageFiles.h"
#include "settings/TIniFile.h"

namespace kronvel {
namespace {

// Tests saving, loading, merging and auto-saving through the menus, the timer and the file
// commands of a form that SetUp() has already built. Scripted dialogs hand out file names and
// answers and record where each dialog started, what was asked and which messages were shown; the
// tests compare these records with the files on disk and the status bar. The language table is
// shared by the whole process, so SetUp() fills it before the form is built and TearDown() empties
// it after the form is gone.
class MapFilesWindowTest : public ::testing::Test {
 protected:
  // The table gets a single text, so any other message shown has to come from the designed texts.
  // The nick is written before FormCreate(), because file names keep the nick found at start-up.
  // The maps folder is only named here, not created: the first save has to make it.
  void SetUp() override {
    LangTable() = {{"MAINFORM.AUTOSAVEFAILED", "Сбой автосохранения: %1"}};
    ASSERT_TRUE(Settings.WriteString("Login", "Nick", "Hero"));
    Fakes.MapsFolder = Maps.toStdString();
    Form = std::make_unique<TMainForm>(Fakes.Parts(&Dialogs));
    Form->FormCreate();
  }
  void TearDown() override {
    Form.reset();
    LangTable().clear();
  }
  QString In(const QString& name) const { return Folder.filePath(name); }
  // The name belongs to the kind now shown, so the same call gives another name after a switch of
  // kind.
  QString AutoSaveName() const {
    return QString::fromStdString(Form->FileCommands().DefaultName(true));
  }
  // Writes the labyrinth of the form as it stands at the call; later changes to the store do not
  // reach the file.
  void WriteMapFileAt(const QString& path) {
    ASSERT_TRUE(WriteMapFile(Form->Store(), mkLabyrinth, path.toStdString()));
  }
  // A missing backups folder gives an empty list, the same as a folder without files.
  QStringList Backups() const {
    return QDir(Maps + QStringLiteral("/backups")).entryList(QDir::Files);
  }

  // Folder must come first, since In() is used to initialise Settings and Maps. Form is last and
  // so goes before the dialogs and fakes it uses.
  QTemporaryDir Folder;
  TIniFile Settings{In(QStringLiteral("data.ini")).toStdString()};
  const QString Maps = In(QStringLiteral("share/kronvel/maps"));
  test::TMainFormFakes Fakes{&Settings};
  test::TScriptedDialogs Dialogs;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(MapFilesWindowTest, AutoSavesGoToTheMapsFolderAndKeepTheFileTheyReplace) {
  QTemporaryDir started;  // the folder the program was started from
  const QString previous = QDir::currentPath();
  // The current folder becomes an empty one, so a save that used a relative path would leave a
  // file there and fail the check below.
  QDir::setCurrent(started.path());
  test::Tick(test::AutoSaveTimer(*Form));
  // The first tick had no file to replace and made no copy. This change makes the second file
  // differ from the first, and replacing it must leave exactly one backup.
  Form->Store().CellAt(mkLabyrinth, 0, 0, 2, 2).Known = 1;
  test::Tick(test::AutoSaveTimer(*Form));
  // The current folder belongs to the whole process and must be put back before `started` deletes
  // its directory.
  QDir::setCurrent(previous);
  EXPECT_TRUE(QDir(started.path()).isEmpty());
  const QString saved = QDir(Maps).filePath(AutoSaveName());
  auto loaded = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*loaded, mkLabyrinth, saved.toStdString()));
  EXPECT_EQ(loaded->CellAt(mkLabyrinth, 0, 0, 2, 2).Known, 1);
  ASSERT_EQ(Backups().size(), 1);
  EXPECT_TRUE(Backups()[0].endsWith(QStringLiteral("_") + AutoSaveName()))
      << Backups()[0].toStdString();
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
  EXPECT_FALSE(test::AutoSaveNote(*Form).isVisibleTo(Form.get()));
}

TEST_F(MapFilesWindowTest, AtTheEndEveryKindChangedSinceItsSaveIsAutoSaved) {
  Form->Maps().Apply(TMarkerSet{0, 3, 3, "labyrinth"});
  Form->Maps().Apply(TMapKindSelected{mkForest});
  Form->Maps().Apply(TMarkerSet{0, 4, 4, "forest"});
  // Taken while the forest is shown, so it carries the forest's suffix. The labyrinth's name is
  // derived from it by swapping the suffix, without switching the kind again.
  const QString forestName = AutoSaveName();
  const TAutoSaveReport report = Form->FileCommands().AutoSaveChangedKinds();
  EXPECT_EQ(report.Kind, TAutoSaveReport::arSaved) << report.Reason;
  EXPECT_EQ(report.Written.size(), 2);
  QString labyrinthName = forestName;
  labyrinthName.replace(QString::fromLatin1(MapFileSuffix(mkForest, true)),
                        QString::fromLatin1(MapFileSuffix(mkLabyrinth, true)));
  QStringList written{forestName, labyrinthName};
  // The folder listing comes back sorted by name, so the expected names are sorted too.
  written.sort();
  EXPECT_EQ(QDir(Maps).entryList(QDir::Files, QDir::Name), written);
  // Each file must load as its own kind, which a mere check of the names would not prove.
  for (const auto& [kind, name] : {std::pair{mkLabyrinth, labyrinthName}, {mkForest, forestName}}) {
    auto loaded = TMapStore::Create();
    EXPECT_TRUE(LoadMapFile(*loaded, kind, QDir(Maps).filePath(name).toStdString()))
        << name.toStdString();
  }
  // Nothing changed since: a second end writes nothing.
  EXPECT_TRUE(Form->FileCommands().AutoSaveChangedKinds().Written.isEmpty());
}

TEST_F(MapFilesWindowTest, SavesLoadsAndMergesSayWhatTheyDidInTheStatusBar) {
  const QString saved = In(QStringLiteral("22-Dec-2026_Hero.qrx"));
  Dialogs.Files = {saved};
  Form->Menus().SaveItem->trigger();
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Сохранено: …/22-Dec-2026_Hero.qrx"));

  // Another player's file: three cells this map does not know, one it does.
  auto other = TMapStore::Create();
  // These cells are x 5, 6 and 7 at y 3. The cell at 9, 9 is known on both sides, so the merge
  // must report 3 new cells and not 4.
  for (const int x : {5, 6, 7})
    other->CellAt(mkLabyrinth, 0, 0, x, 3).Known = 1;
  Form->Store().CellAt(mkLabyrinth, 0, 0, 9, 9).Known = 1;
  other->CellAt(mkLabyrinth, 0, 0, 9, 9).Known = 1;
  // Walls the map knew that the file says otherwise, in two cells of two
  // maps; a wall the file only adds, or says alike, is no change.
  Form->Store().CellAt(mkLabyrinth, 0, 0, 9, 9).Right = wkWall;
  other->CellAt(mkLabyrinth, 0, 0, 9, 9).Right = wkPassage;
  other->CellAt(mkLabyrinth, 0, 0, 9, 9).Top = wkWall;
  Form->Store().CellAt(mkLabyrinth, 3, 9, 4, 4).Left = wkRedDoor;
  other->CellAt(mkLabyrinth, 3, 9, 4, 4).Left = wkGoldDoor;
  Form->Store().CellAt(mkLabyrinth, 2, 1, 4, 4).Left = wkRedDoor;
  other->CellAt(mkLabyrinth, 2, 1, 4, 4).Left = wkRedDoor;
  const QString theirs = In(QStringLiteral("theirs.qrx"));
  // The file holds the packed cell block itself and is not made by WriteMapFile(), so the merge is
  // tried on this form of content.
  const std::vector<std::uint8_t> packed = PackCellBlock(*other, mkLabyrinth);
  ASSERT_TRUE(WriteFileAtomically(theirs.toStdString(), packed));
  Dialogs.Files = {theirs};
  Form->Menus().FileSyncItem->trigger();
  EXPECT_EQ(
      Form->statusBar()->currentMessage(),
      QStringLiteral("Объединено: новых клеток 3, стены изменены в 2 клетках — Ctrl+Z отменит"));
  Dialogs.Files = {theirs};
  Form->Menus().FileSyncItem->trigger();
  // The first merge already took over cells and walls, so the same file now brings nothing, and
  // the part about walls is left out.
  EXPECT_EQ(Form->statusBar()->currentMessage(), QStringLiteral("Объединено: новых клеток 0"));

  // Cleared so that the text checked next must come from the load.
  Form->statusBar()->clearMessage();
  Dialogs.Files = {saved};
  Dialogs.Answers = {TUserDialogs::daYes};  // the merges changed the maps
  Form->Menus().LoadItem->trigger();
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Загружено: …/22-Dec-2026_Hero.qrx"));
  test::Tick(test::AutoSaveTimer(*Form));
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Автосохранение: …/") + AutoSaveName());
}

TEST_F(MapFilesWindowTest, AMapFetchedFromTheServerSaysHowManyCellsItAdded) {
  auto server = TMapStore::Create();
  // Packs one map of one kind as the server's reply and applies it as if received. The status bar
  // is cleared first, so a fetch that says nothing returns an empty text and not the previous
  // message.
  const auto fetch = [&](TMapKind kind, int map) {
    Form->statusBar()->clearMessage();
    const std::vector<std::uint8_t> body = BuildWholeMapBody(*server, kind, map);
    Form->Maps().Apply(TWholeMapReceived{std::make_shared<const std::vector<std::uint8_t>>(body)});
    return Form->statusBar()->currentMessage();
  };
  for (const int y : {4, 5})
    server->CellAt(mkLabyrinth, 0, 2, 8, y).Known = 1;
  EXPECT_EQ(fetch(mkLabyrinth, 0), QStringLiteral("Карта с сервера: новых клеток 2"));
  // Cells the map knew already are not counted again, nor those of other maps.
  for (const int y : {6, 7, 8})
    server->CellAt(mkLabyrinth, 0, 9, 8, y).Known = 1;
  // This cell is on map 1 while map 0 is fetched. The three cells above are new and the two of the
  // first fetch are known already, so the answer is 3.
  server->CellAt(mkLabyrinth, 1, 0, 3, 3).Known = 1;
  EXPECT_EQ(fetch(mkLabyrinth, 0), QStringLiteral("Карта с сервера: новых клеток 3"));
  server->CellAt(mkForest, 5, 0, 100, 100).Known = 1;
  EXPECT_EQ(fetch(mkForest, 5), QStringLiteral("Карта с сервера: новых клеток 1"));
  // Walls the map knew and the server's map says otherwise, in 12 cells; an
  // undo takes them back.
  for (int x = 1; x <= 12; ++x) {
    // The form knows four walls in each of these 12 cells, and the server has a passage at the
    // top. The server's cells are not marked known, so they add 0 new cells but 12 changed ones.
    Form->Maps().Apply(TPageCellWritten{2, x, 20, test::KnownCell(wkWall, wkWall, wkWall, wkWall)});
    server->CellAt(mkLabyrinth, 0, 2, x, 20).Top = wkPassage;
  }
  EXPECT_EQ(fetch(mkLabyrinth, 0),
            QStringLiteral(
                "Карта с сервера: новых клеток 0, стены изменены в 12 клетках — Ctrl+Z отменит"));
  Form->Menus().UndoItem->trigger();
  // The last of the 12 cells has its top wall back, so one undo reaches to the end of the whole
  // fetch.
  EXPECT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 2, 12, 20).Top, wkWall);
}

TEST_F(MapFilesWindowTest, ARefusedFileSaysNothingInTheStatusBar) {
  const QString broken = In(QStringLiteral("broken.qrx"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a map");
  file.close();
  Dialogs.Files = {broken};
  Form->Menus().LoadItem->trigger();
  // The refusal is told once, in a message box; the status bar reports only what was done.
  EXPECT_EQ(Dialogs.Messages.size(), 1);
  EXPECT_TRUE(Form->statusBar()->currentMessage().isEmpty());
}

TEST_F(MapFilesWindowTest, AFolderChosenInADialogBecomesTheFolderOfLaterSaves) {
  ASSERT_TRUE(QDir().mkpath(In(QStringLiteral("mine"))));
  const QString chosen = In(QStringLiteral("mine/maps.qrx"));
  // Only the first dialog gets a file. The second save and the load are cancelled, but where they
  // started is still recorded.
  Dialogs.Files = {chosen};
  Form->Menus().SaveItem->trigger();
  test::Tick(test::AutoSaveTimer(*Form));
  Form->Menus().SaveItem->trigger();
  Form->Menus().LoadItem->trigger();
  EXPECT_TRUE(QFileInfo::exists(chosen));
  // The auto-save stays in the maps folder.
  EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("mine/")) + AutoSaveName()));
  EXPECT_TRUE(QFileInfo::exists(QDir(Maps).filePath(AutoSaveName())));
  const QString name = QString::fromStdString(Form->FileCommands().DefaultName(false));
  // The second save takes the chosen folder but proposes the default name again, not maps.qrx. The
  // open dialog gets the folder alone, because no file has been opened yet.
  EXPECT_EQ(Dialogs.Starts, (QStringList{"save " + QDir(Maps).filePath(name),
                                         "save " + In(QStringLiteral("mine/")) + name,
                                         "open " + In(QStringLiteral("mine/"))}));
}

TEST_F(MapFilesWindowTest, NoDialogStartsInAFolderOfTheKernel) {
  for (const QString& system : {QStringLiteral("/proc/self"), QStringLiteral("/sys/kernel")}) {
    SCOPED_TRACE(system.toStdString());
    // The dialogs are shared by both rounds, so the starts of the first must go before the three
    // of this round are counted.
    Dialogs.Starts.clear();
    // One name for the save and one for the load, both refused. The third dialog is cancelled and
    // only shows where it started.
    Dialogs.Files = {system + QStringLiteral("/maps.qrx"), system + QStringLiteral("/maps.qrx")};
    Form->Menus().SaveItem->trigger();  // refused: the message tells why
    Form->Menus().LoadItem->trigger();
    Form->Menus().SaveItem->trigger();
    ASSERT_EQ(Dialogs.Starts.size(), 3);
    for (const QString& start : Dialogs.Starts) {
      // A folder in which the save or load failed must not be remembered, so every start stays in
      // the maps folder.
      EXPECT_TRUE(start.contains(QStringLiteral(" ") + Maps + QStringLiteral("/")))
          << start.toStdString();
    }
    test::Tick(test::AutoSaveTimer(*Form));
    EXPECT_TRUE(QFileInfo::exists(QDir(Maps).filePath(AutoSaveName())));
  }
  // Two refusals in each of the two rounds; the cancelled saves and the auto-saves show no
  // message.
  EXPECT_EQ(Dialogs.Messages.size(), 4);
}

TEST_F(MapFilesWindowTest, TheOpenDialogKeepsItsLastFileName) {
  const QString first = In(QStringLiteral("first.qrx"));
  WriteMapFileAt(first);
  // The empty entry cancels the merge dialog explicitly; the last load finds the list used up and
  // is cancelled as well.
  Dialogs.Files = {first, std::nullopt};
  Form->Menus().LoadItem->trigger();
  Form->Menus().FileSyncItem->trigger();  // cancelled
  Form->Menus().LoadItem->trigger();
  // Load and merge share the remembered file, and a cancelled dialog does not make them forget it.
  EXPECT_EQ(Dialogs.Starts, (QStringList{"open " + Maps + "/", "merge " + first, "open " + first}));
}

// A save onto a file that is there asks first; No keeps the file.
TEST_F(MapFilesWindowTest, ASaveOverAFileThatIsThereAsksFirst) {
  const QString saved = In(QStringLiteral("mine.qrx"));
  WriteMapFileAt(saved);
  // The file was written before this, so it has 0 for the cell while the form has 1. The value
  // read back shows whether the save took place.
  Form->Store().CellAt(mkLabyrinth, 0, 0, 4, 4).Known = 1;
  // Reads the file into a new store at each call, so the answer comes from the disk and not from
  // the form.
  const auto knownInFile = [&] {
    auto loaded = TMapStore::Create();
    EXPECT_TRUE(LoadMapFile(*loaded, mkLabyrinth, saved.toStdString()));
    return loaded->CellAt(mkLabyrinth, 0, 0, 4, 4).Known;
  };
  Dialogs.Files = {saved};
  Dialogs.Answers = {TUserDialogs::daNo};
  Form->Menus().SaveItem->trigger();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_TRUE(Dialogs.Asked[0].Text.contains(QStringLiteral("«mine.qrx»")));
  EXPECT_EQ(knownInFile(), 0);
  Dialogs.Files = {saved};
  Dialogs.Answers = {TUserDialogs::daYes};
  Form->Menus().SaveItem->trigger();
  EXPECT_EQ(knownInFile(), 1);
  // A new file is written without a question.
  Dialogs.Files = {In(QStringLiteral("new.qrx"))};
  Form->Menus().SaveItem->trigger();
  // Still two: one question for each save onto mine.qrx and none for the new file.
  EXPECT_EQ(Dialogs.Asked.size(), 2u);
  EXPECT_TRUE(QFileInfo::exists(In(QStringLiteral("new.qrx"))));
}

TEST_F(MapFilesWindowTest, FileNamesKeepTheNickOfTheStartUp) {
  Form->Login().SetLoginValues("Other", "");  // what the nick dialog does later
  Form->Menus().SaveItem->trigger();
  ASSERT_EQ(Dialogs.Starts.size(), 1);
  EXPECT_TRUE(Dialogs.Starts[0].endsWith(QStringLiteral("_Hero.qrx")))
      << Dialogs.Starts[0].toStdString();
  // The auto-save name follows the same rule as the name for saving by hand: the nick of the
  // start-up stays.
  EXPECT_TRUE(AutoSaveName().endsWith(QStringLiteral("_Hero_AutoSave.qrx")));
  EXPECT_EQ(Form->Login().LoginNick(), "Other");  // the login uses the new one
}

TEST_F(MapFilesWindowTest, TheDateOfAFileNameIsWrittenAsTheLanguageWritesIt) {
  const QDate today = QDate::currentDate();
  const std::pair<const char*, QString> rows[] = {
      {"en", today.toString(QStringLiteral("M-d-yy"))},
      {"ru", today.toString(QStringLiteral("dd-MM-yyyy"))},
      {nullptr, today.toString(QStringLiteral("dd-MM-yyyy"))}};  // a file without the key
  for (const auto& [locale, date] : rows) {
    SCOPED_TRACE(locale ? locale : "none");
    // The entry of the previous row is removed first, so a row has one locale or, for the last,
    // none. The form already exists, so the names can follow the table only if the locale is
    // looked up when a name is made.
    std::erase_if(LangTable(),
                  [](const TTextString& entry) { return entry.Key == "MAINFORM.QTLOCALE"; });
    if (locale)
      LangTable().push_back({"MAINFORM.QTLOCALE", locale});
    EXPECT_EQ(QString::fromStdString(Form->FileCommands().DefaultName(false)), date + "_Hero.qrx");
    EXPECT_EQ(AutoSaveName(), date + "_Hero_AutoSave.qrx");
  }
}

TEST_F(MapFilesWindowTest, AFailingAutoSaveIsToldOnceInTheStatusBarWithoutABox) {
  // A folder where the auto-save file should go: the file cannot replace it.
  ASSERT_TRUE(QDir().mkpath(QDir(Maps).filePath(AutoSaveName())));
  test::Tick(test::AutoSaveTimer(*Form));
  // A second failure must leave the note as it is and still open no message box.
  test::Tick(test::AutoSaveTimer(*Form));
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
  const QLabel& note = test::AutoSaveNote(*Form);
  EXPECT_TRUE(note.isVisibleTo(Form.get()));
  const QString path = QDir(Maps).filePath(AutoSaveName());
  // The reason takes the place of %1 in the text that SetUp() put into the language table.
  EXPECT_EQ(note.text(), "Сбой автосохранения: Cannot create file \"" + path +
                             "\". It is a folder, not a regular file.");

  // With the folder gone the next auto-save succeeds and hides the note. It also leaves a file in
  // place, which the second half of the test needs as the one to be replaced.
  ASSERT_TRUE(QDir(path).removeRecursively());
  test::Tick(test::AutoSaveTimer(*Form));
  EXPECT_FALSE(note.isVisibleTo(Form.get()));

  // The copy of the replaced file fails, the save does not. The language
  // file lacks the text: the designed one stands in.
  Form->Store().CellAt(mkLabyrinth, 0, 0, 2, 2).Known = 1;
  // A plain file takes the name of the backups folder, so the folder cannot be made and the copy
  // fails, while the auto-save itself can still be written.
  QFile blocker(Maps + QStringLiteral("/backups"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  test::Tick(test::AutoSaveTimer(*Form));
  EXPECT_TRUE(note.isVisibleTo(Form.get()));
  EXPECT_TRUE(note.text().startsWith(
      QStringLiteral("Автосохранение записано, но прежний файл не сохранён в копию: ")))
      << note.text().toStdString();
  EXPECT_TRUE(Dialogs.Messages.isEmpty());
}

TEST_F(MapFilesWindowTest, APipeChosenToLoadOrMergeIsRefusedWithoutWaiting) {
  // Opening a named pipe to read normally waits until somebody writes to it, which would freeze
  // the window. The load and the merge must therefore see what it is before they wait on it.
  test::TFifoWatchdog pipe(In(QStringLiteral("maps.qrx")).toStdString());
  ASSERT_TRUE(pipe.Made);
  Dialogs.Files = {In(QStringLiteral("maps.qrx")), In(QStringLiteral("maps.qrx"))};
  Form->Menus().LoadItem->trigger();
  Form->Menus().FileSyncItem->trigger();
  // One message for the load and one for the merge; both must name the pipe as the reason.
  ASSERT_EQ(Dialogs.Messages.size(), 2);
  for (const QString& message : Dialogs.Messages)
    EXPECT_TRUE(message.contains(QStringLiteral("named pipe"))) << message.toStdString();
  EXPECT_FALSE(pipe.Released());
}

}  // namespace
}  // namespace kronvel
