/*
 * Checks how opened files travel through the program. Names are classified by type and map kind,
 * arguments are sifted for files, and a list of paths is encoded into a bounded message that a
 * second start hands to the running one over a local socket. The first tests call plain functions.
 * The socket tests share a fixture that points XDG_RUNTIME_DIR at a temporary folder, so the
 * socket paths derive from a place of their own. A door has to Listen before another can hand
 * files to it, and the listening thread must run its event loop meanwhile.
 */
#include "app/OpenedFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <QCoreApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <thread>

#include "WaitFor.h"
#include "app/TInstanceDoor.h"

namespace kronvel {
namespace {

// The kind comes from a part set off by an underscore, so "Castle.qrx" stays a labyrinth while
// "_Castle.qrx" is a castle. Extensions match in either case, but need a name before them and must
// end the path: ".qrx" alone and a folder called "m.qrx" do not count. Merge files and unknown
// ones report mkLabyrinth.
TEST(OpenedFiles, TheNameTellsTheTypeAndTheMapKind) {
  struct TCase {
    std::string Path;
    TOpenedFile::TType Type;
    TMapKind Kind;
  } cases[] = {
      {"/m/31-12-2026_Nick.qrx", TOpenedFile::ofMap, mkLabyrinth},
      {"/m/31-12-2026_Nick_AutoSave.qrx", TOpenedFile::ofMap, mkLabyrinth},
      {"/m/31-12-2026_Nick_Castle.qrx", TOpenedFile::ofMap, mkCastle},
      {"/m/31-12-2026_Nick_AutoSave_Castle.qrx", TOpenedFile::ofMap, mkCastle},
      {"/m/31-12-2026_Nick_100x100.qrx", TOpenedFile::ofMap, mkForest},
      {"/m/31-12-2026_Nick_100x100_AutoSave.QRX", TOpenedFile::ofMap, mkForest},
      {"/m/Castle.qrx", TOpenedFile::ofMap, mkLabyrinth},
      {"/m/maps.MRG", TOpenedFile::ofMerge, mkLabyrinth},
      {"/m/.qrx", TOpenedFile::ofNeither, mkLabyrinth},
      {"/m/maps.qrx.txt", TOpenedFile::ofNeither, mkLabyrinth},
      {"/m.qrx/notes", TOpenedFile::ofNeither, mkLabyrinth},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Path);
    const TOpenedFile file = ClassifyOpenedFile(c.Path);
    EXPECT_EQ(file.Type, c.Type);
    EXPECT_EQ(file.MapKind, c.Kind);
  }
}

TEST(OpenedFiles, FilesAreTheArgumentsThatAreNoOptions) {
  // "--settings" swallows the argument after it, so s.ini is no file, while "--settings=t.ini"
  // carries its own value. After "--" even a name that starts with dashes is a file.
  EXPECT_EQ(FileArguments({"--demo", "a.qrx", "--settings", "s.ini", "--settings=t.ini", "b.mrg",
                           "--", "--c.qrx"}),
            (std::vector<std::string>{"a.qrx", "b.mrg", "--c.qrx"}));
  EXPECT_TRUE(FileArguments({"--demo", "--settings", "s.ini"}).empty());
}

TEST(OpenedFiles, AHandoffReadsBackOnlyWithinItsBounds) {
  const std::vector<std::string> paths{"/a/b.qrx", "/c d/e.mrg"};
  EXPECT_EQ(DecodeHandoff(EncodeHandoff(paths)), paths);
  // An empty list is a valid message and decodes to an empty vector, which differs from the
  // nullopt of a refused one.
  EXPECT_EQ(DecodeHandoff(EncodeHandoff({})), std::vector<std::string>{});
  // The slash and kHandoffMaxPathBytes - 1 letters make exactly the longest path taken; one more
  // "x" in the table below is refused.
  const std::string longest = "/" + std::string(kHandoffMaxPathBytes - 1, 'x');
  struct TCase {
    std::string Bytes;
    bool Taken;
  } cases[] = {
      {EncodeHandoff({longest}), true},
      {EncodeHandoff({longest + "x"}), false},
      {EncodeHandoff(std::vector<std::string>(kHandoffMaxFiles - 1, "/a")), true},
      {EncodeHandoff(std::vector<std::string>(kHandoffMaxFiles, longest)), true},
      {EncodeHandoff(std::vector<std::string>(kHandoffMaxFiles + 1, "/a")), false},
      {EncodeHandoff({"relative.qrx"}), false},
      {EncodeHandoff({"/a\tb"}), false},
      {EncodeHandoff({"/a"}) + "/b\n", false},       // something after the end
      {EncodeHandoff({"/a"}).substr(0, 17), false},  // cut short
      {"kronvel-open 2\n/a\n\n", false},             // another message
  };
  for (const TCase& c : cases) {
    // The trace is cut to 40 bytes because the largest cases hold kHandoffMaxFiles paths of full
    // length.
    SCOPED_TRACE(c.Bytes.substr(0, 40));
    EXPECT_EQ(DecodeHandoff(c.Bytes).has_value(), c.Taken);
  }
  // The largest valid message stays one byte under kHandoffMaxBytes, so input that reaches that
  // size is already too long.
  EXPECT_EQ(EncodeHandoff(std::vector<std::string>(kHandoffMaxFiles, longest)).size(),
            kHandoffMaxBytes - 1);
}

// The runtime folder of the test, private as the desktop's is.
class InstanceDoorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::chmod(Runtime.path().toLocal8Bit().constData(), 0700);
    // The old value is read before it is overwritten, for TearDown to put back.
    Old = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", Runtime.path().toLocal8Bit());
  }
  void TearDown() override { qputenv("XDG_RUNTIME_DIR", Old); }
  QTemporaryDir Runtime;
  QByteArray Old;
};

TEST_F(InstanceDoorTest, ASecondStartHandsItsFilesToTheFirst) {
  const auto path = TInstanceDoor::SocketPathFor("/home/p/.config/kronvel/data.ini");
  ASSERT_TRUE(path);
  EXPECT_TRUE(path->startsWith(Runtime.path() + QStringLiteral("/kronvel-")));
  // The socket path depends on the settings file, so programs with different data.ini files do not
  // take each other's files.
  EXPECT_NE(*path, *TInstanceDoor::SocketPathFor("/stick/data.ini"));
  TInstanceDoor first(*path);
  // Nobody listens on the path yet, which must be reported apart from a listener that stays
  // silent.
  EXPECT_EQ(first.HandToRunning({}), TInstanceDoor::hoNobodyRuns);
  ASSERT_TRUE(first.Listen());
  QSignalSpy arrived(&first, &TInstanceDoor::FilesArrived);
  // The second start waits for the answer: it runs in a thread of its own.
  TInstanceDoor::THandoff taken = TInstanceDoor::hoNobodyRuns;
  std::thread second([&] { taken = TInstanceDoor(*path).HandToRunning({"/m/a.qrx", "/m/b.mrg"}); });
  // This wait has to come before the join: the first door answers from this thread's event loop,
  // and the second thread waits for that answer.
  ASSERT_TRUE(test::WaitFor([&] { return arrived.count() == 1; }));
  second.join();
  // The thread writes `taken`, so it is read only after the join.
  EXPECT_EQ(taken, TInstanceDoor::hoTaken);
  EXPECT_EQ(arrived[0][0].value<std::vector<std::string>>(),
            (std::vector<std::string>{"/m/a.qrx", "/m/b.mrg"}));
}

// A program that is there but does not answer is not taken for a dead one.
TEST_F(InstanceDoorTest, ARunningProgramThatDoesNotAnswerIsNotReplaced) {
  const auto path = TInstanceDoor::SocketPathFor("/data.ini");
  ASSERT_TRUE(path);
  // A bare server lets the client connect but sends nothing back, as a hung program would.
  QLocalServer silent;
  ASSERT_TRUE(silent.listen(*path));
  EXPECT_EQ(TInstanceDoor(*path, 200).HandToRunning({"/a.qrx"}), TInstanceDoor::hoNoAnswer);
}

TEST_F(InstanceDoorTest, WhatIsNoWholeMessageChangesNothing) {
  const auto path = TInstanceDoor::SocketPathFor("/data.ini");
  ASSERT_TRUE(path);
  TInstanceDoor first(*path);
  ASSERT_TRUE(first.Listen());
  QSignalSpy arrived(&first, &TInstanceDoor::FilesArrived);
  // The first message is complete but holds a relative path; the second is over the size limit by
  // 10 bytes and has no end.
  for (const QByteArray& bytes : {QByteArrayLiteral("kronvel-open 1\nrelative\n\n"),
                                  QByteArray(int(kHandoffMaxBytes) + 10, 'x')}) {
    QLocalSocket socket;
    socket.connectToServer(*path);
    ASSERT_TRUE(socket.waitForConnected(1000));
    socket.write(bytes);
    socket.waitForBytesWritten(1000);
    // The client does not disconnect, so reaching this state shows that the door dropped the
    // connection itself.
    ASSERT_TRUE(test::WaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }));
  }
  EXPECT_EQ(arrived.count(), 0);
}

TEST_F(InstanceDoorTest, ARuntimeFolderOthersMayEnterIsNotUsed) {
  ::chmod(Runtime.path().toLocal8Bit().constData(), 0755);
  const auto path = TInstanceDoor::SocketPathFor("/data.ini");
  ASSERT_TRUE(path);  // the private folder in /tmp instead
  EXPECT_FALSE(path->startsWith(Runtime.path()));
  struct stat status {};
  const QString folder = path->left(path->lastIndexOf(QLatin1Char('/')));
  // lstat does not follow a symbolic link, so a link to a private folder would not pass for the
  // folder itself.
  ASSERT_EQ(::lstat(folder.toLocal8Bit().constData(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0700u);
}

}  // namespace
}  // namespace kronvel
