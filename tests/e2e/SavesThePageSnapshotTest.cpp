/*
 * Runs the snapshot menu command in a demo session and checks both ways it can end. In the first
 * test the saved page goes through the map tool as a separate process, and the text it prints is
 * matched against the window's own store; in the second the write fails and a message must appear
 * instead. Both tests give the fake dialogs a path before the command runs, then wait for its
 * result.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <optional>

#include "TDemoSession.h"
#include "map/CellBlock.h"

namespace kronvel::test {
namespace {

// The game page saved with the debug command reads, outside the program,
// into the same position and cell as in the program.
TEST(SavesThePageSnapshot, SavedSnapshotReplaysWithTheMapTool) {
  TDemoSession session;
  ASSERT_TRUE(session.LogIn("tester", "secret"));
  QTemporaryDir folder;
  const QString path = folder.filePath(QStringLiteral("page.json"));
  std::optional<QString> saved;
  // A reference to the live list, so messages that come later show up in it.
  const QStringList& told = session.Fakes->Dialogs.Messages;
  session.Fakes->Dialogs.Files = {path};
  QObject::connect(session.Events.get(), &TPageEvents::SnapshotSaved,
                   [&](const QString& file) { saved = file; });
  session.Form->Menus().SaveSnapshotItem->trigger();
  ASSERT_TRUE(WaitFor([&] { return saved.has_value(); })) << "nothing was saved";
  EXPECT_EQ(*saved, path);
  EXPECT_TRUE(told.isEmpty());

  QProcess tool;
  tool.start(QStringLiteral(KRONVEL_MAPTOOL),
             {QStringLiteral("read-page"), QStringLiteral("--kind"), QStringLiteral("lab"), path});
  // The limit is in milliseconds, so the tool gets one minute.
  ASSERT_TRUE(tool.waitForFinished(60000));
  const std::string output = tool.readAllStandardOutput().toStdString();
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();

  const TMapStore& store = session.Form->Store();
  std::uint8_t bytes[kCellBytes];
  WriteCellBytes(bytes,
                 store.CellAt(mkLabyrinth, 0, store.PlayerLevel, store.PlayerX, store.PlayerY));
  // Builds the cell as the tool prints it, with a comma before all but the first byte: bytes 1, 0,
  // 5 become "cell":[1,0,5].
  std::string cell = "\"cell\":[";
  for (std::size_t i = 0; i < kCellBytes; ++i)
    cell += (i == 0 ? "" : ",") + std::to_string(bytes[i]);
  cell += "]";
  for (const std::string& part :
       {std::string("\"inMaze\":1"), "\"playerLevel\":" + std::to_string(store.PlayerLevel),
        "\"playerX\":" + std::to_string(store.PlayerX),
        "\"playerY\":" + std::to_string(store.PlayerY), std::string("\"written\":true"), cell}) {
    EXPECT_NE(output.find(part), std::string::npos) << part << " not in " << output;
  }
}

// A file that cannot be written is reported and leaves nothing behind.
TEST(SavesThePageSnapshot, UnwritableFileIsReported) {
  TDemoSession session;
  ASSERT_TRUE(session.LogIn("tester", "secret"));
  QTemporaryDir folder;
  // The temporary folder is made without a folder named missing in it, so the file cannot be
  // created there.
  const QString path = folder.filePath(QStringLiteral("missing/page.json"));
  const QStringList& told = session.Fakes->Dialogs.Messages;
  session.Fakes->Dialogs.Files = {path};
  bool saved = false;
  QObject::connect(session.Events.get(), &TPageEvents::SnapshotSaved, [&] { saved = true; });
  session.Form->Menus().SaveSnapshotItem->trigger();
  ASSERT_TRUE(WaitFor([&] { return !told.isEmpty(); })) << "the failure was not reported";
  EXPECT_FALSE(saved);
  EXPECT_FALSE(QFile::exists(path));
}

}  // namespace
}  // namespace kronvel::test
