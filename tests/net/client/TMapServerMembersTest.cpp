/*
 * Runs the map server as a separate program and checks how it manages members and what it grants
 * to members, guests and clients of the earlier protocol. The first test drives the members
 * commands and inspects the file they leave. The fixture adds Anna, takes her key from the
 * command's output, and starts the server with the guest option a test chooses. Players then join,
 * share cells with Find, and are checked with Knows, which looks only at their own stores.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "NetTestSupport.h"
#include "ServerProgramRun.h"
#include "net/MemberProof.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

// Exactly 64 lower-case hex digits, enough for 32 bytes. The word boundaries keep a longer run,
// say of 65 digits, from matching in part.
const QRegularExpression kKeyPattern("\\b[0-9a-f]{64}\\b");

TEST(MembersCommand, AddsListsAndRemovesMembersKeepingNoKey) {
  QTemporaryDir data;
  const TRun added = RunServer({"members", "add", "Anna", "--data", data.path()});
  ASSERT_EQ(added.Status, 0) << added.Errors.toStdString();
  const auto keys = kKeyPattern.globalMatch(added.Out);
  QStringList printed;
  for (auto it = keys; it.hasNext();)
    printed << it.next().captured();
  // One key and no more, which also makes the later use of printed.front() valid.
  ASSERT_EQ(printed.size(), 1) << added.Out.toStdString();
  const QString file = data.filePath("members");
  struct stat info {};
  ASSERT_EQ(stat(QFile::encodeName(file).constData(), &info), 0);
  // The mask keeps the nine permission bits: only the owner may read or write the file.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  QFile stored(file);
  ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
  const QByteArray text = stored.readAll();
  EXPECT_FALSE(text.contains(printed.front().toLatin1()));
  EXPECT_TRUE(text.contains("Anna\t"));

  // Status 1 answers a well-formed request that cannot be met, such as a nick already taken or one
  // not on the list. Status 2 answers a nick that is itself unacceptable: a tab follows the nick
  // in the stored file.
  EXPECT_EQ(RunServer({"members", "add", "Anna", "--data", data.path()}).Status, 1);
  EXPECT_EQ(RunServer({"members", "add", "An\tna", "--data", data.path()}).Status, 2);
  EXPECT_EQ(RunServer({"members", "add", "Bob", "--data", data.path()}).Status, 0);
  EXPECT_EQ(RunServer({"members", "list", "--data", data.path()}).Out, "Anna\nBob\n");
  EXPECT_EQ(RunServer({"members", "remove", "Anna", "--data", data.path()}).Status, 0);
  EXPECT_EQ(RunServer({"members", "remove", "Anna", "--data", data.path()}).Status, 1);
  const TRun listed = RunServer({"members", "list", "--data", data.path()});
  EXPECT_EQ(listed.Out, "Bob\n");
  EXPECT_FALSE(kKeyPattern.match(listed.Out).hasMatch());
}

// The server program with members, as a process of its own.
class MembersServerTest : public testing::Test {
 protected:
  // Anna has to be added before Start, because a members-only server does not start without a
  // member file. Her key is taken from this output since the list command does not print it.
  void SetUp() override {
    const TRun added = RunServer({"members", "add", "Anna", "--data", Data.path()});
    ASSERT_EQ(added.Status, 0);
    const auto key = ReadMemberKeyText(kKeyPattern.match(added.Out).captured().toStdString());
    ASSERT_TRUE(key);
    AnnasKey = *key;
  }
  // This body runs before the fixture's fields are destroyed, so the process has ended before its
  // data folder is removed.
  ~MembersServerTest() override {
    Process.kill();
    Process.waitForFinished(10000);
  }
  // Takes the guest option, such as --private, and learns the port from the program's output.
  // Output may come in pieces, so it is collected until the line appears. The wait also ends if
  // the program exits, and the failure then shows what it printed.
  void Start(const QString& guests) {
    Process.start(KRONVEL_MAPSERVER, {"--data", Data.path(), "--port", "0", guests});
    QByteArray output;
    const QByteArray listening = "listening on 127.0.0.1:";
    ASSERT_TRUE(WaitUntil([&] {
      output += Process.readAllStandardOutput();
      return output.contains(listening) || Process.state() == QProcess::NotRunning;
    }));
    const qsizetype at = output.indexOf(listening);
    ASSERT_GE(at, 0) << output.toStdString();
    Port = output.mid(at + listening.size()).trimmed().toUShort();
  }
  // Everyone selects labyrinth 0, the one that Find and Knows work on.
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
  // Waits for the grant, not just the connection, so the test goes on only when the client knows
  // its standing. A member's key must be set before this call.
  void Join(TPlayer& player, TServerStatus::TGrant granted) {
    player.Client.ConnectServer(Port, "127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return player.Client.Status().Grant == granted; }));
  }
  // Changes the finder's own store before sharing, so Knows is true for the finder at once. Only
  // the other stores show what the server passed on.
  static void Find(TPlayer& player, int x) {
    TMapCell& cell = player.Store->CellAt(mkLabyrinth, 0, 0, x, 5);
    cell.Known = 1;
    cell.Left = wkWall;
    player.Client.ShareCell(0, x, 5);
  }
  static bool Knows(const TMapStore& store, int x) {
    return store.CellAt(mkLabyrinth, 0, 0, x, 5).Left == wkWall;
  }
  // A program of the earlier protocol: it says who it is and asks for the
  // map, and knows nothing of extensions.
  std::unique_ptr<TPacketPeer> EarlierClient(QTcpSocket& socket) {
    socket.connectToHost(QHostAddress::LocalHost, Port);
    EXPECT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    auto peer = std::make_unique<TPacketPeer>(&socket);
    EXPECT_TRUE(peer->WaitFor(ptGetPlayerInfo));
    TNetPlayer player;
    player.NetNick = "Olga";
    TBytes body(kNetPlayerBytes);
    WriteNetPlayer(body.data(), player);
    peer->Send(ptPlayerInfo, body);
    return peer;
  }

  QTemporaryDir Data;
  QProcess Process;
  quint16 Port = 0;
  TMemberKey AnnasKey;
};

TEST_F(MembersServerTest, UnderMembersOnlyAGuestReadsButOnlyAMembersCellsAreKept) {
  Start("--members-only");
  TPlayer anna("Anna"), gus("Gus"), eve("Eve");
  anna.Client.MemberKey = AnnasKey;
  eve.Client.MemberKey = NewMemberKey();  // a key, but not a member's
  Join(anna, TServerStatus::grMember);
  Join(gus, TServerStatus::grGuest);
  Join(eve, TServerStatus::grGuest);
  QTcpSocket socket;
  const std::unique_ptr<TPacketPeer> olga = EarlierClient(socket);
  const TBytes request = {mkLabyrinth, 9, 0, 0, 0};
  olga->Send(ptGetAllMap, request);
  ASSERT_TRUE(olga->WaitFor(ptReciveAllMap));
  EXPECT_EQ(olga->Count(ptMemberChallenge), 0);

  // The guests share first and Anna last, but separate connections keep no order among themselves.
  // The 200 ms pumped below give a guest's cell time to turn up before its absence is checked.
  Find(gus, 10);
  Find(eve, 12);
  Find(anna, 14);
  ASSERT_TRUE(WaitUntil([&] { return Knows(*gus.Store, 14) && Knows(*eve.Store, 14); }));
  ASSERT_TRUE(olga->WaitFor(ptUpdateCell));  // the member's cell reaches the earlier program
  Pump(200);
  EXPECT_FALSE(Knows(*anna.Store, 10));
  EXPECT_FALSE(Knows(*anna.Store, 12));
  // One update in all: Anna's cell, and neither of the guests'.
  EXPECT_EQ(olga->Count(ptUpdateCell), 1);

  // What the server kept, as a new reader sees it.
  TPlayer reader("Rita");
  reader.Client.ShareCells = false;
  bool replied = false;
  // Connected before ConnectServer, so the reply cannot come unnoticed.
  QObject::connect(&reader.Client, &TNetObj::wholeMapReceived, [&] { replied = true; });
  reader.Client.ConnectServer(Port, "127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return replied; }));
  // Finding Anna's cell shows that the kept map really arrived, which gives the two absences below
  // their meaning.
  EXPECT_TRUE(Knows(*reader.Store, 14));
  EXPECT_FALSE(Knows(*reader.Store, 10));
  EXPECT_FALSE(Knows(*reader.Store, 12));
}

TEST_F(MembersServerTest, APrivateServerLetsGuestsGoOnceTheyAreIdentified) {
  Start("--private");
  TPlayer anna("Anna"), gus("Gus");
  anna.Client.MemberKey = AnnasKey;
  Join(anna, TServerStatus::grMember);
  // Shared before Gus connects, so that there is already something to withhold from him.
  Find(anna, 10);
  gus.Client.ConnectServer(Port, "127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return gus.Client.Status().State == TServerStatus::ssLost; }));
  EXPECT_FALSE(Knows(*gus.Store, 10));
  gus.Client.DisconnectServer();
  QTcpSocket socket;
  // EarlierClient itself waits to be asked who it is, so the closing awaited next follows that
  // exchange.
  const std::unique_ptr<TPacketPeer> olga = EarlierClient(socket);
  EXPECT_TRUE(WaitUntil([&] { return socket.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(anna.Client.IsConnected());
}

TEST_F(MembersServerTest, MembersOnlyWithoutAMemberFileDoesNotStart) {
  ASSERT_TRUE(QFile::remove(Data.filePath("members")));
  // Uses RunServer, not Start, because the program is expected to exit by itself and its status
  // and error text are what counts.
  const TRun run = RunServer({"--data", Data.path(), "--port", "0", "--members-only"});
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Errors.contains("members add")) << run.Errors.toStdString();
}

}  // namespace
}  // namespace kronvel::test
