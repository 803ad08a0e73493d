#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>

#include "NetTestSupport.h"
#include "TMapServer.h"
#include "map/MapFile.h"

namespace kronvel::test {
namespace {

struct TRun {
  int Status = -1;
  std::string Out;
  std::string Errors;
};

// Sharing a map of 260 cells at the client's pace takes about 7 seconds.
TRun RunProgram(const char* program, const QStringList& arguments, int timeoutMs = 120000) {
  QProcess process;
  process.start(program, arguments);
  TRun run;
  if (!process.waitForFinished(timeoutMs)) {
    process.kill();
    process.waitForFinished(10000);
    return run;
  }
  run.Status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
  run.Out = process.readAllStandardOutput().toStdString();
  run.Errors = process.readAllStandardError().toStdString();
  return run;
}

const QRegularExpression kKeyPattern("\\b[0-9a-f]{64}\\b");

// The server program as a process of its own, and the map tool talking to it.
class ShareCommandTest : public testing::Test {
 protected:
  ~ShareCommandTest() override {
    Server.kill();
    Server.waitForFinished(10000);
  }
  void Start(const QStringList& more = {}) {
    Server.start(KRONVEL_MAPSERVER, QStringList{"--data", Data.path(), "--port", "0"} + more);
    QByteArray output;
    const QByteArray listening = "listening on 127.0.0.1:";
    ASSERT_TRUE(WaitUntil([&] {
      output += Server.readAllStandardOutput();
      return output.contains(listening) || Server.state() == QProcess::NotRunning;
    }));
    const qsizetype at = output.indexOf(listening);
    ASSERT_GE(at, 0) << output.toStdString();
    Address = QStringLiteral("127.0.0.1:%1").arg(output.mid(at + listening.size()).trimmed());
  }
  // A member's key file as the player keeps it: the whole output of
  // `members add`, readable by him alone.
  QString AddMember(const char* nick) {
    const TRun added =
        RunProgram(KRONVEL_MAPSERVER, {"members", "add", nick, "--data", Data.path()});
    EXPECT_EQ(added.Status, 0) << added.Errors;
    EXPECT_TRUE(kKeyPattern.match(QString::fromStdString(added.Out)).hasMatch());
    return KeyFile(nick, added.Out);
  }
  QString KeyFile(const char* name, const std::string& text,
                  QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner) {
    const QString path = Data.filePath(QString(name) + ".key");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.close();
    EXPECT_TRUE(file.setPermissions(permissions));
    return path;
  }
  TRun Share(const QString& file, const char* nick, const QStringList& more = {}) {
    return RunProgram(KRONVEL_MAPTOOL, QStringList{"share", "--server", Address, "--nick", nick,
                                                   "--kind", "castle", "--map", "2", file} +
                                           more);
  }
  // The server's castles, as the map tool fetches them.
  std::unique_ptr<TMapStore> ServerCastles(const QStringList& more = {}) {
    const QString out = Data.filePath("fetched.qrx");
    const TRun fetched = RunProgram(
        KRONVEL_MAPTOOL,
        QStringList{"fetch", "--server", Address, "--kind", "castle", "--map", "2", "-o", out} +
            more);
    EXPECT_EQ(fetched.Status, 0) << fetched.Errors;
    auto store = TMapStore::Create();
    EXPECT_TRUE(LoadMapFile(*store, mkCastle, out.toStdString()));
    return store;
  }
  QString FileOf(TMapStore& store, const char* name) {
    const QString path = Data.filePath(name);
    EXPECT_TRUE(WriteMapFile(store, mkCastle, path.toStdString()));
    return path;
  }

  QTemporaryDir Data;
  QProcess Server;
  QString Address;
};

// A castle of more cells than the server's burst of packets: every cell
// knows its left side as a gold door. One more cell is of another castle.
std::unique_ptr<TMapStore> CastleOfCells(int count) {
  auto store = TMapStore::Create();
  for (int i = 0; i < count; ++i) {
    TMapCell& cell = store->CellAt(mkCastle, 2, i / 40, 1 + i % 40, 20);
    cell.Known = 1;
    cell.Left = wkGoldDoor;
  }
  store->CellAt(mkCastle, 1, 0, 5, 5).Known = 1;
  return store;
}

bool Holds(const TMapStore& store, int level, int x, int y) {
  const TMapCell& cell = store.CellAt(mkCastle, 2, level, x, y);
  return cell.Known == 1 && cell.Left == wkGoldDoor;
}

TEST_F(ShareCommandTest, TheCellsTheServerLacksArriveAtItsPaceAndAreCounted) {
  // The server holds five of them already.
  auto held = CastleOfCells(5);
  held->CellAt(mkCastle, 1, 0, 5, 5).Known = 0;
  ASSERT_TRUE(WriteMapFile(*held, mkCastle,
                           (Data.path() + "/" + TMapServer::MapFileName(mkCastle)).toStdString()));
  // A map asked for again within the minute is the reply packed before and
  // the cells merged since: the count waits for them.
  Start({"--map-refresh-ms", "60000"});
  auto castle = CastleOfCells(260);
  // The last cell tells its neighbour's right side otherwise than the
  // neighbour itself: the neighbour, sent first, is no more held as sent.
  castle->CellAt(mkCastle, 2, 6, 20, 20).Left = wkWall;
  castle->CellAt(mkCastle, 2, 6, 19, 20).Right = wkPassage;
  const QString file = FileOf(*castle, "castle.qrx");

  const TRun shared = Share(file, "Anna");
  ASSERT_EQ(shared.Status, 0) << shared.Errors;
  EXPECT_EQ(shared.Out, "known 260, held already 5, sent 255, stored 254\n");
  // Again: the server holds all but the neighbour, which goes again and now
  // tells the last cell's left side otherwise.
  const TRun again = Share(file, "Anna");
  ASSERT_EQ(again.Status, 0) << again.Errors;
  EXPECT_EQ(again.Out, "known 260, held already 259, sent 1, stored 1\n");

  // What the server keeps, as it saves it when it stops.
  Server.terminate();
  ASSERT_TRUE(Server.waitForFinished(30000));
  auto kept = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*kept, mkCastle,
                          (Data.path() + "/" + TMapServer::MapFileName(mkCastle)).toStdString()));
  for (int i = 0; i < 259; ++i)
    EXPECT_TRUE(Holds(*kept, i / 40, 1 + i % 40, 20)) << i;
  EXPECT_EQ(kept->CellAt(mkCastle, 2, 6, 19, 20).Right, wkPassage);
  EXPECT_EQ(kept->CellAt(mkCastle, 2, 6, 20, 20).Left, wkPassage);
  EXPECT_EQ(kept->CellAt(mkCastle, 1, 0, 5, 5).Known, 0);  // another map: not sent
}

int CellsHeld(const TMapStore& store, int count) {
  int held = 0;
  for (int i = 0; i < count; ++i)
    held += Holds(store, i / 40, 1 + i % 40, 20) ? 1 : 0;
  return held;
}

TEST_F(ShareCommandTest, AFetchHoldsTheCellsMergedSinceTheReplyTheServerReuses) {
  // The server knows a cell of castle 3, the map behind castle 2.
  auto served = TMapStore::Create();
  served->CellAt(mkCastle, 3, 0, 7, 7).Known = 1;
  ASSERT_TRUE(WriteMapFile(*served, mkCastle,
                           (Data.path() + "/" + TMapServer::MapFileName(mkCastle)).toStdString()));
  Start({"--map-refresh-ms", "60000"});
  // A first fetch has the reply of castle 2 packed; it is reused from now on.
  EXPECT_EQ(CellsHeld(*ServerCastles(), 200), 0);
  const TRun shared = Share(FileOf(*CastleOfCells(200), "found.qrx"), "Anna");
  ASSERT_EQ(shared.Status, 0) << shared.Errors;
  ASSERT_EQ(shared.Out, "known 200, held already 0, sent 200, stored 200\n");

  auto fetched = ServerCastles();
  EXPECT_EQ(CellsHeld(*fetched, 200), 200);
  // Castle 3 was asked for behind it, but the output holds the server's castle 2 alone.
  EXPECT_EQ(fetched->CellAt(mkCastle, 3, 0, 7, 7).Known, 0);

  // Into a file: its other castles stay as they were.
  auto mine = TMapStore::Create();
  mine->CellAt(mkCastle, 3, 1, 2, 2).Known = 1;
  auto merged = ServerCastles({"--into", FileOf(*mine, "mine.qrx")});
  EXPECT_EQ(CellsHeld(*merged, 200), 200);
  EXPECT_EQ(merged->CellAt(mkCastle, 3, 0, 7, 7).Known, 0);
  EXPECT_EQ(merged->CellAt(mkCastle, 3, 1, 2, 2).Known, 1);
}

TEST_F(ShareCommandTest, OnAMembersOnlyServerAGuestStoresNothingAndIsToldWhy) {
  const QString annasKey = AddMember("Anna");
  const QString othersKey = KeyFile("other",
                                    "0123456789abcdef0123456789abcdef"
                                    "0123456789abcdef0123456789abcdef\n");
  Start({"--members-only"});
  const QString file = FileOf(*CastleOfCells(3), "castle.qrx");

  const TRun guest = Share(file, "Gus");
  EXPECT_EQ(guest.Status, 1);
  EXPECT_EQ(guest.Out, "");
  EXPECT_NE(guest.Errors.find("stored nothing: \"Gus\" is not a member"), std::string::npos)
      << guest.Errors;
  EXPECT_NE(guest.Errors.find("no --key-file"), std::string::npos) << guest.Errors;
  const TRun wrongKey = Share(file, "Anna", {"--key-file", othersKey});
  EXPECT_EQ(wrongKey.Status, 1);
  EXPECT_NE(wrongKey.Errors.find("did not take the key of " + othersKey.toStdString()),
            std::string::npos)
      << wrongKey.Errors;
  EXPECT_FALSE(Holds(*ServerCastles(), 0, 1, 20));

  const TRun member = Share(file, "Anna", {"--key-file", annasKey});
  ASSERT_EQ(member.Status, 0) << member.Errors;
  EXPECT_EQ(member.Out, "known 3, held already 0, sent 3, stored 3\n");
  EXPECT_TRUE(Holds(*ServerCastles(), 0, 3, 20));
}

TEST_F(ShareCommandTest, BadFilesAreRefusedBeforeTheServerIsReached) {
  QTcpServer listener;
  ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
  Address = QStringLiteral("127.0.0.1:%1").arg(listener.serverPort());
  const QString good = FileOf(*CastleOfCells(3), "castle.qrx");
  const QString blank = FileOf(*TMapStore::Create(), "blank.qrx");
  const QString junk = Data.filePath("junk.qrx");
  QFile junkFile(junk);
  ASSERT_TRUE(junkFile.open(QIODevice::WriteOnly));
  junkFile.write(QByteArray(1000, 'j'));
  junkFile.close();
  const std::string key = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n";
  const QString open =
      KeyFile("open", key, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
  const QString group = KeyFile("group", key, QFile::ReadOwner | QFile::ReadGroup);
  const QString noKey = KeyFile("nokey", "Member key of \"Anna\":\nnot a key\n");
  const struct {
    QString File;
    QStringList More;
    const char* Says;
  } rows[] = {
      {junk, {}, "junk.qrx"},
      {blank, {}, "knows no cell"},
      {Data.filePath("missing.qrx"), {}, "missing.qrx"},
      {good, {"--key-file", open}, "chmod 600"},
      {good, {"--key-file", group}, "chmod 600"},
      {good, {"--key-file", noKey}, "holds no member key"},
      {good, {"--key-file", Data.filePath("missing.key")}, "missing.key"},
  };
  for (const auto& row : rows) {
    const TRun run = Share(row.File, "Anna", row.More);
    EXPECT_EQ(run.Status, 1) << row.Says;
    EXPECT_NE(run.Errors.find(row.Says), std::string::npos) << run.Errors;
    EXPECT_EQ(std::count(run.Errors.begin(), run.Errors.end(), '\n'), 1) << run.Errors;
  }
  EXPECT_FALSE(listener.waitForNewConnection(100));
}

TEST_F(ShareCommandTest, AServerThatCannotBeReachedIsSaidSo) {
  const QString file = FileOf(*CastleOfCells(3), "castle.qrx");
  quint16 closed = 0;
  {
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
    closed = listener.serverPort();
  }
  Address = QStringLiteral("127.0.0.1:%1").arg(closed);
  const TRun refused = Share(file, "Anna");
  EXPECT_EQ(refused.Status, 1);
  EXPECT_NE(refused.Errors.find("share: cannot reach " + Address.toStdString()), std::string::npos)
      << refused.Errors;
  // No answer at all: the wait ends after --timeout.
  QTcpServer silent;
  ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
  Address = QStringLiteral("127.0.0.1:%1").arg(silent.serverPort());
  const TRun waited = Share(file, "Anna", {"--timeout", "1"});
  EXPECT_EQ(waited.Status, 1);
  EXPECT_NE(waited.Errors.find("no answer within 1 seconds"), std::string::npos) << waited.Errors;
  EXPECT_EQ(Share(file, "", {}).Status, 2);
  EXPECT_EQ(RunProgram(KRONVEL_MAPTOOL,
                       {"share", "--server", Address, "--kind", "castle", "--map", "2", file})
                .Status,
            2);
}

}  // namespace
}  // namespace kronvel::test
