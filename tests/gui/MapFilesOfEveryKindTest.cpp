// The main window's map files across the kinds and the runs: what comes back
// at start-up, what the auto-save and the close question cover, where the
// auto-saves go after a load from elsewhere, and the files players exchange.
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>

#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "app/TSettingsPage.h"
#include "core/FileIo.h"
#include "map/KnownCells.h"
#include "map/MapFile.h"
#include "settings/TIniFile.h"

namespace kronvel {
namespace {

// Runs the main window against real map files of three kinds in a temporary folder, with the
// answers to its dialogs scripted in advance. A test prepares settings and files, calls Start() to
// build the form, changes maps through Apply(), the store or the menus, and then checks cells,
// files and messages. The settings and the folder outlive the form, so dropping it and calling
// Start() again plays a second run of the program. AutoSaveName() and ShowKind() use the form and
// need Start() first, since the pointer is null until then.
class MapFilesOfEveryKindTest : public ::testing::Test {
 protected:
  // The form is not built here, because start-up restores maps and a test must be able to place
  // files and settings before that. The maps folder is made now for the same reason: files are
  // written into it before the form exists.
  void SetUp() override {
    ASSERT_TRUE(Settings.WriteString("Login", "Nick", "Hero"));
    Fakes.MapsFolder = Maps.toStdString();
    ASSERT_TRUE(QDir().mkpath(Maps));
  }
  void Start() {
    Form = std::make_unique<TMainForm>(Fakes.Parts(&Dialogs));
    Form->FormCreate();
  }
  QString In(const QString& name) const { return Folder.filePath(name); }
  QString InMaps(const QString& name) const { return QDir(Maps).filePath(name); }
  QString AutoSaveName(TMapKind kind) const {
    return QString::fromStdString(Form->FileCommands().DefaultName(kind, true));
  }
  // A map file with `known` known cells on level 0 of map 1.
  void WriteKnownCells(const QString& path, TMapKind kind, int known, qint64 secondsAgo) {
    // The known cells lie in one row, x from 1 to `known` at y 2. Tests give files different
    // counts, so the count found later tells which file was read.
    auto store = TMapStore::Create();
    for (int x = 1; x <= known; ++x)
      store->CellAt(kind, 1, 0, x, 2).Known = 1;
    ASSERT_TRUE(WriteMapFile(*store, kind, path.toStdString()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The age is set after the map is written, since writing would bring the time back to now.
    // QFile sets a file time only on an open file, hence the open above.
    ASSERT_TRUE(file.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                 QFileDevice::FileModificationTime));
  }
  // Loads into a fresh store, so the form's maps are untouched. The result -1 means the file was
  // refused, which keeps it apart from a good file with 0 known cells.
  int KnownIn(const QString& path, TMapKind kind) const {
    auto store = TMapStore::Create();
    if (!LoadMapFile(*store, kind, path.toStdString()))
      return -1;
    return KnownCellCount(*store, kind);
  }
  void ShowKind(TMapKind kind) {
    QRadioButton* const buttons[] = {
        test::SetupsControl<QRadioButton>(test::Setups(*Form), "LabRadioButton"),
        test::SetupsControl<QRadioButton>(test::Setups(*Form), "CastleRadioButton"),
        test::SetupsControl<QRadioButton>(test::Setups(*Form), "ForestRadioButton")};
    // The kind is the index, so the order of the buttons above must match the values of the
    // enumerators: labyrinth, castle, forest.
    buttons[kind]->setChecked(true);
  }

  // The order of the members matters: In() needs Folder when Settings and Maps are initialised,
  // and Fakes takes the address of Settings. Form comes last, so it is destroyed while all it was
  // given still exists.
  QTemporaryDir Folder;
  TIniFile Settings{In(QStringLiteral("data.ini")).toStdString()};
  const QString Maps = In(QStringLiteral("maps"));
  test::TMainFormFakes Fakes{&Settings};
  test::TScriptedDialogs Dialogs;
  std::unique_ptr<TMainForm> Form;
};

TEST_F(MapFilesOfEveryKindTest, TheNewestAutoSaveOfEachKindComesBackAtStartUp) {
  WriteKnownCells(InMaps("29-12-2026_Hero_AutoSave.qrx"), mkLabyrinth, 7, 7200);
  WriteKnownCells(InMaps("30-12-2026_Hero_AutoSave.qrx"), mkLabyrinth, 5, 60);  // the newest
  WriteKnownCells(InMaps("30-12-2026_Hero_100x100_AutoSave.qrx"), mkForest, 3, 60);
  WriteKnownCells(InMaps("30-12-2026_Hero.qrx"), mkLabyrinth, 9, 0);  // saved by hand
  // The castle file with the latest name and time holds no map, so the restore has to fall back to
  // the older castle file with 2 cells.
  QFile broken(InMaps("31-12-2026_Hero_AutoSave_Castle.qrx"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a map");
  broken.close();
  WriteKnownCells(InMaps("28-12-2026_Hero_AutoSave_Castle.qrx"), mkCastle, 2, 9000);
  Start();
  EXPECT_EQ(KnownCellCount(Form->Store(), mkLabyrinth), 5);
  EXPECT_EQ(KnownCellCount(Form->Store(), mkCastle), 2);  // the newer one was refused
  EXPECT_EQ(KnownCellCount(Form->Store(), mkForest), 3);
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Карты восстановлены: 30-12-2026_Hero_AutoSave.qrx, "
                           "28-12-2026_Hero_AutoSave_Castle.qrx, "
                           "30-12-2026_Hero_100x100_AutoSave.qrx"));
  // Restored maps count as saved; otherwise closing right after start-up would ask about changes
  // the player never made.
  EXPECT_FALSE(Form->Maps().AnyChangedSinceSave());
  EXPECT_TRUE(Dialogs.Messages.isEmpty());

  // Switched off: the maps start blank.
  Form.reset();
  // All the files of the first run are still in the folder, so only this setting can explain the
  // blank maps.
  ASSERT_TRUE(Settings.WriteString("Setups", "RestoreMaps", "0"));
  Start();
  for (const TMapKind kind : {mkLabyrinth, mkCastle, mkForest})
    EXPECT_EQ(KnownCellCount(Form->Store(), kind), 0);
}

TEST_F(MapFilesOfEveryKindTest, AnAutoSaveOverAFullerFileKeepsItAndSaysSo) {
  ASSERT_TRUE(Settings.WriteString("Setups", "RestoreMaps", "0"));
  Start();
  const QString today = InMaps(AutoSaveName(mkLabyrinth));
  // Written after the start, under the name the next auto-save will use. The form's map stays
  // blank and the file is the fuller one: 20 known cells against 1 once the trap is marked.
  WriteKnownCells(today, mkLabyrinth, 20, 60);
  Form->Maps().Apply(TTrapMarked{3, 3});
  test::Tick(test::AutoSaveTimer(*Form));
  const QLabel& note = test::AutoSaveNote(*Form);
  ASSERT_TRUE(note.isVisibleTo(Form.get()));
  EXPECT_TRUE(note.text().startsWith(
      QStringLiteral("Прежний файл автосохранения знал больше клеток (20, теперь 1) и сохранён: ")))
      << note.text().toStdString();
  // Everything after the first colon and space of the note is the path of the kept copy.
  const QString kept = note.text().section(QStringLiteral(": "), 1);
  EXPECT_TRUE(kept.startsWith(Maps + QStringLiteral("/backups/"))) << kept.toStdString();
  EXPECT_EQ(KnownIn(kept, mkLabyrinth), 20);
  EXPECT_EQ(KnownIn(today, mkLabyrinth), 1);  // the trap made its cell known
  // The next tick replaces a file that knows no more: nothing more to say.
  test::Tick(test::AutoSaveTimer(*Form));
  EXPECT_FALSE(note.isVisibleTo(Form.get()));
}

TEST_F(MapFilesOfEveryKindTest, TheAutoSaveAndTheCloseQuestionCoverEveryChangedKind) {
  Start();
  Form->Maps().Apply(TTrapMarked{4, 4});  // on the labyrinth
  // The changed labyrinth is no longer the shown kind, so the auto-save must find it by its change
  // and not by what is on screen.
  ShowKind(mkForest);
  test::Tick(test::AutoSaveTimer(*Form));
  auto saved = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*saved, mkLabyrinth, InMaps(AutoSaveName(mkLabyrinth)).toStdString()));
  EXPECT_EQ(saved->CellAt(mkLabyrinth, 0, 0, 4, 4).Trap, 1);
  EXPECT_TRUE(QFileInfo::exists(InMaps(AutoSaveName(mkForest))));  // the shown kind, as ever
  EXPECT_FALSE(QFileInfo::exists(InMaps(AutoSaveName(mkCastle))));
  // The shown kind is named first, then the other changed kinds.
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Автосохранение: …/") + AutoSaveName(mkForest) + QStringLiteral(", …/") +
                AutoSaveName(mkLabyrinth));

  // A castle flag since: only the castles are offered at closing.
  ShowKind(mkCastle);
  Form->Maps().Apply(TFlagSet{5, 5});
  // The forest is shown again, so the question at closing cannot get the castle from the radio
  // buttons. The labyrinth was auto-saved after its trap and is not offered.
  ShowKind(mkForest);
  const QString castles = In(QStringLiteral("castles.qrx"));
  // Yes answers the question at closing, and the file answers the save dialog that follows it.
  Dialogs.Answers = {TUserDialogs::daYes};
  Dialogs.Files = {castles};
  Form->close();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_TRUE(Dialogs.Asked[0].Text.contains(QStringLiteral("Изменены: Штурм Замка.")))
      << Dialogs.Asked[0].Text.toStdString();
  const QString name = QString::fromStdString(Form->FileCommands().DefaultName(mkCastle, false));
  EXPECT_EQ(Dialogs.Starts, QStringList{"save " + InMaps(name)});
  ASSERT_TRUE(LoadMapFile(*saved, mkCastle, castles.toStdString()));
  EXPECT_EQ(saved->CellAt(mkCastle, 0, 0, 5, 5).Flag, 1);
}

TEST_F(MapFilesOfEveryKindTest, TheAutoSaveOfAProgramEndingAtOnceWritesTheChangedKindsOnly) {
  Start();
  ShowKind(mkForest);
  // Unlike a tick of the timer, this call skips the shown kind when it has no changes.
  EXPECT_TRUE(Form->FileCommands().AutoSaveChangedKinds().Written.isEmpty());
  ShowKind(mkCastle);
  Form->Maps().Apply(TFlagSet{2, 2});
  ShowKind(mkForest);
  const TAutoSaveReport report = Form->FileCommands().AutoSaveChangedKinds();
  EXPECT_EQ(report.Written, QStringList{InMaps(AutoSaveName(mkCastle))});
  EXPECT_FALSE(QFileInfo::exists(InMaps(AutoSaveName(mkForest))));
  EXPECT_FALSE(Form->Maps().AnyChangedSinceSave());
}

TEST_F(MapFilesOfEveryKindTest, OnlyASaveDialogChoosesTheFolderOfSaves) {
  Start();
  ASSERT_TRUE(QDir().mkpath(In(QStringLiteral("stick"))));
  const QString friends = In(QStringLiteral("stick/friend.qrx"));
  WriteKnownCells(friends, mkLabyrinth, 2, 0);
  // Two names serve the load and the merge. The later dialogs find the list empty, which counts as
  // a cancel.
  Dialogs.Files = {friends, friends};
  Form->Menus().LoadItem->trigger();
  Form->Menus().FileSyncItem->trigger();
  test::Tick(test::AutoSaveTimer(*Form));
  Form->Menus().SaveItem->trigger();  // cancelled
  Form->Menus().LoadItem->trigger();  // cancelled
  EXPECT_TRUE(QFileInfo::exists(InMaps(AutoSaveName(mkLabyrinth))));
  EXPECT_FALSE(QFileInfo::exists(In(QStringLiteral("stick/")) + AutoSaveName(mkLabyrinth)));
  const QString name = QString::fromStdString(Form->FileCommands().DefaultName(false));
  // The merge and the second load start at the file last opened, while the save still starts in
  // the maps folder.
  EXPECT_EQ(Dialogs.Starts, (QStringList{"open " + Maps + "/", "merge " + friends,
                                         "save " + InMaps(name), "open " + friends}));
}

TEST_F(MapFilesOfEveryKindTest, AnExportedFileMergesIntoAnotherPlayersMaps) {
  Start();
  Form->Store().CellAt(mkLabyrinth, 0, 0, 6, 7).Known = 1;
  const QString exported = In(QStringLiteral("for a friend.mrg"));
  Dialogs.Files = {exported};
  Form->findChild<QAction*>(QStringLiteral("ExportItem"))->trigger();
  ASSERT_EQ(Dialogs.Starts.size(), 1);
  EXPECT_TRUE(Dialogs.Starts[0].endsWith(QStringLiteral("_Hero.mrg")))
      << Dialogs.Starts[0].toStdString();
  EXPECT_EQ(Form->statusBar()->currentMessage(),
            QStringLiteral("Экспортировано для обмена: …/for a friend.mrg"));
  EXPECT_FALSE(Form->Maps().AnyChangedSinceSave());  // an export is no save

  // The friend merges it, and a map file of ours too.
  Form.reset();
  // Without this the second run could take back maps of the first; the friend must start blank for
  // the count at the end to hold.
  ASSERT_TRUE(Settings.WriteString("Setups", "RestoreMaps", "0"));
  Start();
  // The file has a merge file's name but a map file's content, so the merge has to tell the two
  // formats apart by content.
  const QString mapFile = In(QStringLiteral("ours.mrg"));  // named like a merge file
  WriteKnownCells(mapFile, mkLabyrinth, 3, 0);
  Dialogs.Files = {exported, mapFile};
  Form->Menus().FileSyncItem->trigger();
  Form->Menus().FileSyncItem->trigger();
  EXPECT_TRUE(Dialogs.Messages.isEmpty()) << Dialogs.Messages.join("\n").toStdString();
  EXPECT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 0, 6, 7).Known, 1);
  // One cell from the exported file and three from the map file, which lie on another map and so
  // do not overlap: 1 + 3 = 4.
  EXPECT_EQ(KnownCellCount(Form->Store(), mkLabyrinth), 4);
}

TEST_F(MapFilesOfEveryKindTest, LoadingOverChangedMapsAsksFirstAndCanBeUndone) {
  Start();
  const QString file = In(QStringLiteral("file.qrx"));
  WriteKnownCells(file, mkLabyrinth, 6, 0);
  // Unchanged maps: no question.
  Dialogs.Files = {file};
  Form->Menus().LoadItem->trigger();
  EXPECT_TRUE(Dialogs.Asked.empty());
  EXPECT_EQ(KnownCellCount(Form->Store(), mkLabyrinth), 6);

  Form->Maps().Apply(TTrapMarked{9, 9});
  // The file is needed twice because the question names it, so it comes after the dialog and a No
  // has already used up a choice.
  Dialogs.Files = {file, file};
  Dialogs.Answers = {TUserDialogs::daNo, TUserDialogs::daYes};
  Form->Menus().LoadItem->trigger();
  ASSERT_EQ(Dialogs.Asked.size(), 1u);
  EXPECT_TRUE(Dialogs.Asked[0].Text.contains(QStringLiteral("«file.qrx»")));
  EXPECT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 0, 9, 9).Trap, 1);
  Form->Menus().LoadItem->trigger();
  EXPECT_EQ(Dialogs.Asked.size(), 2u);
  EXPECT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 0, 9, 9).Trap, 0);
  // The load replaced the map and took the trap away; a single undo brings back the map as it was
  // before the load.
  ASSERT_TRUE(Form->Maps().Undo());
  EXPECT_EQ(Form->Store().CellAt(mkLabyrinth, 0, 0, 9, 9).Trap, 1);
}

}  // namespace
}  // namespace kronvel
