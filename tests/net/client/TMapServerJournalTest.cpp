// The server program's journal, its revert and its control socket, over
// real loopback sockets and a real database file.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <ctime>

#include "NetTestSupport.h"
#include "ServerProgramRun.h"
#include "TControlSocket.h"
#include "TJournal.h"
#include "core/ByteOrder.h"
#include "map/MapFile.h"
#include "net/MemberProof.h"
#include "net/TMapServerHub.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

// A time the journal commands take, in UTC.
QString UtcText(std::time_t seconds) {
  std::tm utc = {};
  gmtime_r(&seconds, &utc);
  char text[32] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return QString::fromLatin1(text);
}

constexpr int kY = 5;

class JournalTest : public testing::Test {
 protected:
  ~JournalTest() override { Stop(); }
  void Start(const QStringList& more = {}) {
    Log.clear();
    Process.start(KRONVEL_MAPSERVER, QStringList{"--data", Data.path(), "--port", "0"} + more);
    QByteArray output;
    const QByteArray listening = "listening on 127.0.0.1:";
    ASSERT_TRUE(WaitUntil([&] {
      output += Process.readAllStandardOutput();
      return output.contains(listening) || Process.state() == QProcess::NotRunning;
    }));
    const qsizetype at = output.indexOf(listening);
    ASSERT_GE(at, 0) << output.toStdString() << Process.readAllStandardError().toStdString();
    Port = output.mid(at + listening.size()).trimmed().toUShort();
  }
  void Stop() {
    if (Process.state() == QProcess::NotRunning)
      return;
    Process.terminate();
    Process.waitForFinished(30000);
    Log += QString::fromUtf8(Process.readAllStandardError());
  }
  QString ReadLog() {
    Log += QString::fromUtf8(Process.readAllStandardError());
    return Log;
  }
  struct TPlayer {
    explicit TPlayer(const char* nick) {
      Client.SetOwnNick(nick);
      Client.SelectMap(mkLabyrinth, 0);
    }
    std::unique_ptr<TMapStore> Store = TMapStore::Create();
    TRecordingWindow Window;
    TStoreDoor Maps{*Store};
    TNetObj Client{Maps, Window};
  };
  // Until the player has his map: the server knows who he is.
  void Join(TPlayer& player) {
    bool replied = false;
    const QMetaObject::Connection connection = QObject::connect(
        &player.Client, &TNetObj::wholeMapReceived, [&replied] { replied = true; });
    player.Client.ConnectServer(Port, "127.0.0.1");
    EXPECT_TRUE(WaitUntil([&] { return replied; }));
    QObject::disconnect(connection);
  }
  // The player finds the cell (x, kY) of level 0 with its left side of `left`.
  static void Tell(TPlayer& player, int x, TWallKind left) {
    TMapCell& cell = player.Store->CellAt(mkLabyrinth, 0, 0, x, kY);
    cell.Known = 1;
    cell.Left = left;
    player.Client.ShareCell(0, x, kY);
  }
  static TWallKind LeftOf(const TMapStore& store, int x) {
    return store.CellAt(mkLabyrinth, 0, 0, x, kY).Left;
  }
  std::vector<TJournalRow> Rows(const TJournalFilter& filter = {}) {
    auto journal = TJournalDatabase::Open(JournalPath(Data.path().toStdString()), false);
    if (!journal)
      return {};
    auto rows = (*journal)->Rows(filter);
    return rows ? *rows : std::vector<TJournalRow>();
  }
  bool WaitForRows(std::size_t count) {
    return WaitUntil([&] { return Rows().size() >= count; });
  }
  TMapCell StoredCell(int x) {
    auto store = TMapStore::Create();
    EXPECT_TRUE(LoadMapFile(*store, mkLabyrinth, Data.filePath("labyrinths.qrx").toStdString()));
    return store->CellAt(mkLabyrinth, 0, 0, x, kY);
  }
  TWallKind StoredLeft(int x) { return StoredCell(x).Left; }
  TWallKind StoredRight(int x) { return StoredCell(x).Right; }
  QStringList Revert(const QString& nick, std::time_t since) {
    return {"revert", "--data", Data.path(), "--nick", nick, "--since", UtcText(since)};
  }
  QTemporaryDir Data;
  QProcess Process;
  QString Log;
  quint16 Port = 0;
};

TEST_F(JournalTest, HoldsEveryStoredCellOfAMemberAndNoneOfAGuestUnderMembersOnly) {
  const TRun added = RunServer({"members", "add", "Anna", "--data", Data.path()});
  ASSERT_EQ(added.Status, 0);
  const auto key = ReadMemberKeyText(
      QRegularExpression("\\b[0-9a-f]{64}\\b").match(added.Out).captured().toStdString());
  ASSERT_TRUE(key);
  Start({"--members-only"});
  TPlayer anna("Anna"), gus("Gus");
  anna.Client.MemberKey = *key;
  Join(anna);
  Join(gus);
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.Status().Grant == TServerStatus::grMember; }));
  Tell(gus, 10, wkWall);
  Tell(anna, 14, wkWall);
  // The cell and its left neighbour, whose right side learned the wall.
  ASSERT_TRUE(WaitForRows(2));
  Pump(700);  // anything more would be written by now
  const std::vector<TJournalRow> rows = Rows();
  ASSERT_EQ(rows.size(), 2u);
  for (const TJournalRow& row : rows) {
    EXPECT_EQ(row.Nick, "Anna");
    EXPECT_EQ(row.Writer, TWriter::Member);
    EXPECT_EQ(row.Address, "127.0.0.1");
    EXPECT_LE(std::abs(row.Time - std::time(nullptr)), 60);
  }
  EXPECT_EQ(rows[0].Cell.X, 14);
  EXPECT_EQ(rows[0].Cell.Before, TMapStore::Create()->CellAt(mkLabyrinth, 0, 0, 14, kY));
  EXPECT_EQ(rows[0].Cell.After.Left, wkWall);
  EXPECT_EQ(rows[0].Cell.After.Known, 1);
  EXPECT_EQ(rows[1].Cell.X, 13);
  EXPECT_EQ(rows[1].Cell.After.Right, wkWall);
  struct stat info = {};
  ASSERT_EQ(stat(QFile::encodeName(Data.filePath("journal.sqlite")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // The server holds it open: its write-ahead log is there, as private.
  ASSERT_EQ(stat(QFile::encodeName(Data.filePath("journal.sqlite-wal")).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  const TRun listed = RunServer({"journal", "--data", Data.path(), "--nick", "Anna"});
  EXPECT_EQ(listed.Status, 0) << listed.Errors.toStdString();
  EXPECT_EQ(listed.Out.count('\n'), 2) << listed.Out.toStdString();
  EXPECT_TRUE(listed.Out.contains("\"Anna\" member 127.0.0.1 lab 0 level 0 (14, 5) "));
  const TRun summary = RunServer({"journal", "--data", Data.path(), "--summary"});
  EXPECT_TRUE(summary.Out.startsWith("\"Anna\" member lab 0: 2 cells, "))
      << summary.Out.toStdString();
  EXPECT_EQ(RunServer({"journal", "--data", Data.path(), "--nick", "Gus"}).Out, "");
}

TEST_F(JournalTest, BadOptionValuesAreToldWithStatusTwo) {
  for (const QStringList& arguments :
       {QStringList{"journal", "--data", Data.path(), "--since", "yesterday"},
        QStringList{"journal", "--data", Data.path(), "--until", "2026-02-30T10:00:00"},
        QStringList{"journal", "--data", Data.path(), "--map", "1"},
        QStringList{"journal", "--data", Data.path(), "--kind", "lab", "--map", "4"},
        QStringList{"journal", "--data", Data.path(), "--kind", "cave"},
        QStringList{"journal", "--data", Data.path(), "--colour"},
        QStringList{"revert", "--data", Data.path(), "--nick", "Vandal"},
        QStringList{"revert", "--data", Data.path(), "--since", "2026-12-31"},
        QStringList{"revert", "--data", Data.path(), "--nick", "V", "--since", "2026-12-31",
                    "--until", "2026-12-30"}}) {
    const TRun run = RunServer(arguments);
    EXPECT_EQ(run.Status, 2) << arguments.join(' ').toStdString();
    EXPECT_TRUE(run.Errors.startsWith("kronvel-mapserver: ")) << run.Errors.toStdString();
  }
}

// Anna draws cells 10 and 12; the vandal changes 12 and 14; Anna changes 14
// after him.
class RevertTest : public JournalTest {
 protected:
  void Vandalise(TPlayer& anna) {
    Since = std::time(nullptr) - 1;
    Join(anna);
    TPlayer vandal("Vandal");
    Join(vandal);
    Tell(anna, 10, wkWall);
    Tell(anna, 12, wkWall);
    ASSERT_TRUE(WaitUntil([&] { return LeftOf(*vandal.Store, 12) == wkWall; }));
    Tell(vandal, 12, wkRedDoor);
    Tell(vandal, 14, wkRedDoor);
    ASSERT_TRUE(WaitUntil([&] { return LeftOf(*anna.Store, 14) == wkRedDoor; }));
    Tell(anna, 14, wkGreenDoor);
    // Each cell with its left neighbour: Anna's 4 rows, the vandal's 4,
    // Anna's last 2.
    ASSERT_TRUE(WaitForRows(10));
  }
  static void ExpectReport(const TRun& run) {
    EXPECT_EQ(run.Status, 0) << run.Errors.toStdString();
    EXPECT_TRUE(run.Out.contains("restored 2 cells that \"Vandal\" changed"))
        << run.Out.toStdString();
    for (const char* place : {"(14, 5)", "(13, 5)"}) {
      EXPECT_TRUE(run.Out.contains(QStringLiteral("conflict, kept: lab 0 level 0 %1, changed later "
                                                  "by Anna (guest)")
                                       .arg(place)))
          << run.Out.toStdString();
    }
  }
  std::time_t Since = 0;
};

TEST_F(RevertTest, OnAStoppedServerRestoresTheVandalsCellsAndKeepsALaterChange) {
  Start();
  {
    TPlayer anna("Anna");
    Vandalise(anna);
  }
  Stop();
  const TRun reverted = RunServer(Revert("Vandal", Since));
  ExpectReport(reverted);
  EXPECT_EQ(StoredLeft(10), wkWall);
  EXPECT_EQ(StoredLeft(12), wkWall);
  EXPECT_EQ(StoredRight(11), wkWall);
  EXPECT_EQ(StoredLeft(14), wkGreenDoor);
  TJournalFilter ofRevert;
  ofRevert.Nick = "revert:Vandal";
  const std::vector<TJournalRow> rows = Rows(ofRevert);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].Writer, TWriter::Server);
  // The revert is reverted in turn.
  const TRun again = RunServer(Revert("revert:Vandal", Since));
  EXPECT_EQ(again.Status, 0) << again.Errors.toStdString();
  EXPECT_EQ(StoredLeft(12), wkRedDoor);
}

TEST_F(RevertTest, OnARunningServerReachesAConnectedPlayerAtOnce) {
  Start();
  TPlayer anna("Anna");
  Vandalise(anna);
  // A program of the earlier protocol on the same labyrinth.
  QTcpSocket socket;
  socket.connectToHost(QHostAddress::LocalHost, Port);
  ASSERT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
  TPacketPeer olga(&socket);
  ASSERT_TRUE(olga.WaitFor(ptGetPlayerInfo));
  TNetPlayer player;
  player.NetNick = "Olga";
  TBytes body(kNetPlayerBytes);
  WriteNetPlayer(body.data(), player);
  olga.Send(ptPlayerInfo, body);
  olga.Send(ptGetAllMap, {mkLabyrinth, 9, 0, 0, 0});
  ASSERT_TRUE(olga.WaitFor(ptReciveAllMap));
  ExpectReport(RunServer(Revert("Vandal", Since)));
  EXPECT_TRUE(WaitUntil([&] { return LeftOf(*anna.Store, 12) == wkWall; }));
  EXPECT_EQ(LeftOf(*anna.Store, 14), wkGreenDoor);
  const std::optional<TBytes> relayed = olga.WaitFor(ptUpdateCell);
  ASSERT_TRUE(relayed);
  const TNetPlayer server = ReadNetPlayer(relayed->data());
  EXPECT_EQ(server.NetNick, TMapServerHub::kServerNick);
  EXPECT_EQ(UnpackCell(ReadUInt32LE(relayed->data() + kNetPlayerBytes)).Left, wkWall);
  ASSERT_EQ(RunServer(Revert("revert:Vandal", Since)).Status, 0);
  EXPECT_TRUE(WaitUntil([&] { return LeftOf(*anna.Store, 12) == wkRedDoor; }));
  Stop();
  EXPECT_EQ(StoredLeft(12), wkRedDoor);
  EXPECT_EQ(StoredLeft(14), wkGreenDoor);
}

// Sends raw bytes to the control socket; the answer's bytes, if any.
TBytes AskControl(const QString& folder, const TBytes& request) {
  const std::string path = ControlSocketPath(folder.toStdString());
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  TBytes answer;
  if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
      ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) ==
          static_cast<ssize_t>(request.size())) {
    timeval wait = {30, 0};
    setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    std::uint8_t chunk[4096];
    for (ssize_t got = 0; (got = ::recv(socket, chunk, sizeof chunk, 0)) > 0;)
      answer.insert(answer.end(), chunk, chunk + got);
  }
  ::close(socket);
  return answer;
}

TEST_F(JournalTest, TheControlSocketIsTheUsersAloneAndRefusesAMalformedRequest) {
  Start();
  struct stat info = {};
  ASSERT_EQ(stat(QFile::encodeName(Data.filePath("control.socket")).constData(), &info), 0);
  EXPECT_TRUE(S_ISSOCK(info.st_mode));
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  TBytes good = BuildControlRequest({"Vandal", 0, 10});
  TBytes badMagic = good;
  badMagic[4] = 'X';
  TBytes longer = good;
  longer[0] = 0xFF;
  TBytes badNick = good;
  badNick.back() = '\n';
  for (const TBytes& request : {badMagic, longer, badNick}) {
    const TBytes answer = AskControl(Data.path(), request);
    const TControlFrame frame =
        ReadControlFrame(answer.data(), answer.size(), kMaxControlAnswerBytes);
    ASSERT_EQ(frame.State, TControlFrame::csWhole);
    const auto read = ReadControlAnswer(answer.data() + 4, frame.Length);
    ASSERT_TRUE(read);
    EXPECT_FALSE(read->Done);
    EXPECT_TRUE(read->Text.starts_with("request refused: ")) << read->Text;
  }
  const TBytes answer = AskControl(Data.path(), good);
  ASSERT_GT(answer.size(), 5u);
  EXPECT_EQ(answer[4], 0);  // done: nothing to revert
  EXPECT_EQ(Process.state(), QProcess::Running);
}

TEST_F(JournalTest, ADatabaseThatCannotBeWrittenLeavesTheRelayAndTheSavesWorking) {
  ASSERT_TRUE(QDir(Data.path()).mkdir("journal.sqlite"));
  Start({"--journal-days", "1"});
  TPlayer anna("Anna"), bob("Bob");
  Join(anna);
  Join(bob);
  Tell(anna, 10, wkWall);
  Tell(anna, 12, wkWall);
  EXPECT_TRUE(WaitUntil([&] { return LeftOf(*bob.Store, 12) == wkWall; }));
  EXPECT_TRUE(WaitUntil([&] { return ReadLog().contains("journal"); }));
  Pump(1000);  // more tries, no more lines
  Stop();
  EXPECT_EQ(StoredLeft(10), wkWall);
  EXPECT_EQ(StoredLeft(12), wkWall);
  EXPECT_EQ(Log.count("cannot be opened"), 1) << Log.toStdString();
}

TEST_F(JournalTest, ASecondServerOnTheSameFolderDoesNotStart) {
  Start();
  const TRun second = RunServer({"--data", Data.path(), "--port", "0"});
  EXPECT_EQ(second.Status, 1);
  EXPECT_TRUE(second.Errors.contains("a server runs on")) << second.Errors.toStdString();
  EXPECT_EQ(Process.state(), QProcess::Running);
}

TEST(JournalPrune, LetsGoOfRowsOlderThanItsDaysAndKeepsOneExactlyThatOld) {
  QTemporaryDir data;
  auto journal = TJournalDatabase::Open(JournalPath(data.path().toStdString()), true);
  ASSERT_TRUE(journal) << journal.Message();
  const std::int64_t now = 2'000'000'000;
  const std::int64_t bound = now - 90 * 86'400;
  std::vector<TJournalRow> rows;
  for (const std::int64_t time : {bound - 1, bound, bound + 1})
    rows.push_back({0, time, "Anna", TWriter::Guest, "1.2.3.4", {}});
  ASSERT_TRUE((*journal)->Insert(rows));
  const auto pruned = (*journal)->Prune(JournalPruneBefore(now, 90));
  ASSERT_TRUE(pruned);
  EXPECT_EQ(*pruned, 1);
  const auto left = (*journal)->Rows({});
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 2u);
  EXPECT_EQ((*left)[0].Time, bound);
  EXPECT_EQ((*left)[1].Time, bound + 1);
}

TEST_F(JournalTest, TheServerPrunesItsJournalWhenItStarts) {
  {
    auto journal = TJournalDatabase::Open(JournalPath(Data.path().toStdString()), true);
    ASSERT_TRUE(journal);
    const std::int64_t now = std::time(nullptr);
    ASSERT_TRUE((*journal)->Insert({{0, now - 3 * 86'400, "Old", TWriter::Guest, "", {}},
                                    {0, now - 3600, "New", TWriter::Guest, "", {}}}));
  }
  Start({"--journal-days", "2"});
  EXPECT_TRUE(WaitUntil([&] { return Rows().size() == 1; }));
  EXPECT_EQ(Rows().front().Nick, "New");
}

}  // namespace
}  // namespace kronvel::test
