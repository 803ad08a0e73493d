/*
 * Runs the map server with TLS against TLS clients, a plain client, a client that stops reading
 * and the command-line tool. Certificates are made with the openssl program, and their
 * fingerprints are compared with what the client asks, keeps or reports. A client decides about a
 * certificate by its own map of trusted fingerprints, keyed by host and port, and otherwise by the
 * answer of its window, which each test sets beforehand. The tests depend on that order: the
 * answer has to be in place before ConnectServer is called.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <sstream>

#include "KnownCells.h"
#include "NetTestSupport.h"
#include "TMapServer.h"
#include "map/MapChanges.h"
#include "map/MapFile.h"
#include "map/TMapDoor.h"
#include "net/MapPackets.h"
#include "net/client/TNetObj.h"

namespace kronvel::test {
namespace {

// A self-signed certificate made for the test, and its fingerprint as
// openssl prints it.
struct TCertificate {
  // The first two are paths of PEM files; the fingerprint is the text itself.
  QString Certificate;
  QString Key;
  QString Fingerprint;
};

// Returns what openssl printed, or nothing after reporting a failure. ADD_FAILURE is used because
// an ASSERT cannot leave a function that returns a value. A missing openssl program also ends up
// here, since the wait then fails.
QByteArray RunOpenssl(const QStringList& arguments) {
  QProcess openssl;
  openssl.start("openssl", arguments);
  if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) {
    ADD_FAILURE() << "openssl " << arguments.join(' ').toStdString() << ": "
                  << openssl.readAllStandardError().toStdString();
    return {};
  }
  return openssl.readAllStandardOutput();
}

TCertificate MakeCertificate(const QTemporaryDir& folder, const QString& name) {
  TCertificate made{folder.filePath(name + ".crt"), folder.filePath(name + ".key"), {}};
  // With -nodes the key is written unencrypted, so neither openssl nor the server has to ask for a
  // passphrase.
  RunOpenssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
              "-days", "2", "-subj", "/CN=" + name, "-keyout", made.Key, "-out", made.Certificate});
  const QByteArray printed =
      RunOpenssl({"x509", "-noout", "-fingerprint", "-sha256", "-in", made.Certificate});
  // openssl prints a label, an equals sign and the fingerprint; the part after the sign is kept.
  // If nothing was printed, indexOf gives -1, the cut starts at 0 and the fingerprint stays empty.
  made.Fingerprint = QString::fromLatin1(printed.mid(printed.indexOf('=') + 1).trimmed());
  return made;
}

struct TPlayer {
  // A player who uses TLS and says yes to every certificate. Tests of a refusal or of a plain
  // connection change this after construction, before they connect.
  explicit TPlayer(const char* nick) {
    Client.SetOwnNick(nick);
    Client.SelectMap(mkLabyrinth, 0);
    Client.UseTls = true;
    Window.TrustAnswer = true;
  }
  // The members below refer to the ones above them, so their order has to stay.
  std::unique_ptr<TMapStore> Store = TMapStore::Create();
  TRecordingWindow Window;
  TStoreDoor Maps{*Store};
  TNetObj Client{Maps, Window};
};

// Gives each test a new certificate and a log it can read. Start takes the certificate and returns
// the status instead of asserting it, so a test decides for itself what to expect.
class MapServerTlsTest : public testing::Test {
 protected:
  void SetUp() override {
    Options.Port = 0;
    // A folder inside the temporary one, not created here: tests that put map files into it make
    // it first. The certificates and keys stay outside it.
    Options.DataFolder = Data.filePath("maps");
    Options.PollIntervalMs = 200;
    Options.Log = &Log;
    First = MakeCertificate(Data, "first");
  }
  // The port parameter lets a later server take the place of an earlier one at the same address.
  // The values are written into Options and stay there for whoever copies them afterwards.
  TStatus Start(const TCertificate& certificate, quint16 port = 0) {
    Options.Port = port;
    Options.TlsCertificateFile = certificate.Certificate;
    Options.TlsKeyFile = certificate.Key;
    Server = std::make_unique<TMapServer>(Options);
    return Server->Start();
  }
  void Join(TPlayer& player) {
    player.Client.ConnectServer(Server->Port(), "127.0.0.1");
    ASSERT_TRUE(WaitUntil([&] { return player.Client.IsConnected(); }))
        << player.Client.Status().Reason.toStdString();
  }
  // The form in which the client keys its trusted certificates and in which the tool expects a
  // server.
  QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(Server->Port()); }

  QTemporaryDir Data;
  // Declared before the options that point to it and before the server, so it is still there while
  // the server is destroyed.
  std::ostringstream Log;
  TMapServerOptions Options;
  TCertificate First;
  std::unique_ptr<TMapServer> Server;
};

// Covers both directions over TLS: large whole-map replies from the server, and a single cell from
// Anna through the server to Bob.
TEST_F(MapServerTlsTest, ATlsServerRelaysBetweenTwoTlsClients) {
  // Whole-map replies larger than what a TLS socket is given at once.
  ASSERT_TRUE(QDir().mkpath(Options.DataFolder));
  ASSERT_TRUE(
      WriteNoisyLabyrinths(Options.DataFolder + "/" + TMapServer::MapFileName(mkLabyrinth), 7));
  ASSERT_TRUE(Start(First));
  TPlayer anna("Anna"), bob("Bob");
  int levelsToBob = 0;
  QObject::connect(&bob.Client, &TNetObj::wholeMapReceived,
                   [&](int, int, int levels) { levelsToBob = levels; });
  Join(anna);
  Join(bob);
  // The signal reports how many levels the map had, so 10 means that Bob received the labyrinth in
  // full.
  ASSERT_TRUE(WaitUntil([&] { return levelsToBob == 10; }));
  // Level 9 is the last of the ten, so this cell belongs to the end of the map.
  EXPECT_EQ(bob.Store->CellAt(mkLabyrinth, 0, 9, 30, 30).Top,
            Server->Store().CellAt(mkLabyrinth, 0, 9, 30, 30).Top);
  ASSERT_TRUE(WaitUntil([&] { return bob.Client.NetPlayers.size() == 1; }));
  TMapCell& found = anna.Store->CellAt(mkLabyrinth, 0, 3, 7, 8);
  // The whole map may have filled this cell with noise, so it is made blank first. What arrives at
  // Bob is then exactly the known mark and the gold door.
  found = TMapStore::BlankCell(mkLabyrinth, 7, 8);
  found.Known = 1;
  found.Top = wkGoldDoor;
  anna.Client.ShareCell(3, 7, 8);
  ASSERT_TRUE(WaitUntil([&] { return bob.Store->CellAt(mkLabyrinth, 0, 3, 7, 8).Known == 1; }));
  EXPECT_EQ(bob.Store->CellAt(mkLabyrinth, 0, 3, 7, 8).Top, wkGoldDoor);
  EXPECT_EQ(Server->Store().CellAt(mkLabyrinth, 0, 3, 7, 8).Top, wkGoldDoor);
  EXPECT_TRUE(anna.Window.Errors.empty());
  // One connection, one question: the certificate is not asked about again while the connection is
  // in use.
  EXPECT_EQ(anna.Window.CertificateQuestions.size(), 1u);
}

// The server should finish because its clients have gone, not because its waiting time ran out.
// The number of connections left at that moment tells the two apart.
TEST_F(MapServerTlsTest, AShutdownReachesTheTlsClientsWhoThenLeave) {
  ASSERT_TRUE(Start(First));
  TPlayer anna("Anna"), bob("Bob");
  Join(anna);
  Join(bob);
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.NetPlayers.size() == 1; }));
  // 99 stands for not finished yet. Zero cannot, because it is the expected result, and two
  // clients can never leave 99 connections.
  std::size_t leftWhenFinished = 99;
  // The count is taken inside the signal. Read later, it could have dropped to zero after the
  // fact.
  QObject::connect(Server.get(), &TMapServer::finished,
                   [&] { leftWhenFinished = Server->ConnectionCount(); });
  Server->Shutdown();
  ASSERT_TRUE(WaitUntil([&] { return leftWhenFinished != 99; }));
  // Each took the notice and closed: the server did not wait for its time limit.
  EXPECT_EQ(leftWhenFinished, 0u);
  EXPECT_EQ(anna.Window.Questions.size(), 1u);
  EXPECT_EQ(bob.Window.Questions.size(), 1u);
  EXPECT_TRUE(anna.Window.Errors.empty());
}

// A certificate that an authority the client trusts signed for the host
// name: taken at once, nothing asked, nothing kept.
TEST_F(MapServerTlsTest, ACertificateAnAuthoritySignedForTheHostIsTakenWithoutAsking) {
  // This self-signed certificate plays the authority: its key signs the host's certificate below.
  const TCertificate authority = MakeCertificate(Data, "authority");
  const QString request = Data.filePath("host.csr");
  const QString extensions = Data.filePath("host.ext");
  TCertificate host{Data.filePath("host.crt"), Data.filePath("host.key"), {}};
  QFile file(extensions);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The name a client compares with the host it connects to. It is passed to the signing step as
  // an extension file.
  file.write("subjectAltName=DNS:localhost\n");
  file.close();
  // The first command makes the host's key and a signing request, the second turns the request
  // into a certificate signed by the authority.
  RunOpenssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-subj",
              "/CN=localhost", "-keyout", host.Key, "-out", request});
  RunOpenssl({"x509", "-req", "-in", request, "-CA", authority.Certificate, "-CAkey", authority.Key,
              "-CAcreateserial", "-days", "2", "-extfile", extensions, "-out", host.Certificate});
  // The default configuration holds for the whole process, so it is saved here and put back before
  // the results are checked.
  const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
  QSslConfiguration trusting = before;
  trusting.addCaCertificates(authority.Certificate);
  QSslConfiguration::setDefaultConfiguration(trusting);
  ASSERT_TRUE(Start(host));
  TPlayer anna("Anna");
  // If the client did ask, the answer would be no and the connection would fail, so being
  // connected already shows that it did not.
  anna.Window.TrustAnswer = false;
  // Connects by name, because the certificate is made out to localhost and not to 127.0.0.1.
  anna.Client.ConnectServer(Server->Port(), "localhost");
  const bool connected = WaitUntil([&] { return anna.Client.IsConnected(); });
  QSslConfiguration::setDefaultConfiguration(before);
  EXPECT_TRUE(connected) << anna.Client.Status().Reason.toStdString();
  EXPECT_TRUE(anna.Window.CertificateQuestions.empty());
  EXPECT_TRUE(anna.Client.TrustedCertificates.empty());
}

// Tries two plain clients, a raw socket and the program's own client with TLS off, and then a TLS
// client to show that the server still works.
TEST_F(MapServerTlsTest, APlainClientCannotTalkToATlsServerWhichGoesOn) {
  ASSERT_TRUE(Start(First));
  std::vector<QString> drops;
  QObject::connect(Server.get(), &TMapServer::clientDropped,
                   [&](quint64, const QString& reason) { drops.push_back(reason); });
  // A program of plain TCP says who it is: the server takes no packet of it
  // and lets it go.
  QTcpSocket plain;
  TPacketPeer peer(&plain);
  plain.connectToHost(QHostAddress::LocalHost, Server->Port());
  ASSERT_TRUE(WaitUntil([&] { return plain.state() == QAbstractSocket::ConnectedState; }));
  TNetPlayer eve;
  eve.NetNick = "Eve";
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), eve);
  // These bytes reach the server where it expects the start of a TLS handshake, so they are never
  // read as a packet.
  peer.Send(ptPlayerInfo, record);
  ASSERT_TRUE(WaitUntil([&] { return plain.state() == QAbstractSocket::UnconnectedState; }));
  // The server did not even ask who is there, although that is its first packet to a client it
  // accepts.
  EXPECT_TRUE(peer.Received.empty());
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_TRUE(drops.front().contains("TLS")) << drops.front().toStdString();

  // The program's own client without TLS gets no further.
  TPlayer plainPlayer("Plain");
  plainPlayer.Client.UseTls = false;
  plainPlayer.Client.ConnectServer(Server->Port(), "127.0.0.1");
  // A client that gets no further gives no event to wait for, so it is given half a second before
  // the lists are checked.
  Pump(500);
  EXPECT_TRUE(plainPlayer.Client.NetPlayers.empty());
  EXPECT_FALSE(plainPlayer.Client.ServerTakesMapCells());

  TPlayer anna("Anna");
  Join(anna);
  EXPECT_TRUE(WaitUntil([&] { return anna.Client.ServerTakesMapCells(); }));
}

// Goes through the life of a trusted certificate with one client: refused by the player, accepted
// and kept, accepted silently, and finally replaced by a different one at the same address.
TEST_F(MapServerTlsTest, TheClientTrustsOnFirstUseAndRefusesAChangedCertificate) {
  ASSERT_TRUE(Start(First));
  // Remembered because the second server has to appear at exactly this address; a different port
  // would count as a different server.
  const quint16 port = Server->Port();
  TPlayer anna("Anna");
  std::vector<std::pair<QString, QString>> kept;
  QObject::connect(&anna.Client, &TNetObj::certificateTrusted,
                   [&](const QString& address, const QString& fingerprint) {
                     kept.emplace_back(address, fingerprint);
                   });
  // Not trusted: no connection, and the question named the fingerprint.
  anna.Window.TrustAnswer = false;
  anna.Client.ConnectServer(port, "127.0.0.1");
  // The player's no ends in a failed state.
  ASSERT_TRUE(WaitUntil([&] { return anna.Client.Status().State == TServerStatus::ssFailed; }));
  ASSERT_EQ(anna.Window.CertificateQuestions.size(), 1u);
  EXPECT_TRUE(anna.Window.CertificateQuestions[0].contains(First.Fingerprint))
      << anna.Window.CertificateQuestions[0].toStdString();
  EXPECT_FALSE(anna.Client.IsConnected());
  EXPECT_TRUE(kept.empty());

  anna.Window.TrustAnswer = true;
  Join(anna);
  // The second question shows that a no is not remembered: the client asks again at the next
  // attempt.
  ASSERT_EQ(anna.Window.CertificateQuestions.size(), 2u);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].first, Address());
  EXPECT_EQ(kept[0].second, First.Fingerprint);

  // The same certificate again: taken without a question.
  anna.Client.DisconnectServer();
  // The fingerprint was kept by the client object, which outlives the connection, so the number of
  // questions stays at two.
  Join(anna);
  EXPECT_EQ(anna.Window.CertificateQuestions.size(), 2u);
  anna.Client.DisconnectServer();

  // The same address with another certificate: refused, both named.
  Server.reset();
  const TCertificate second = MakeCertificate(Data, "second");
  // The first server is gone by now, so its port can be taken again.
  ASSERT_TRUE(Start(second, port));
  anna.Client.ConnectServer(port, "127.0.0.1");
  // TrustAnswer is still true here. The refusal therefore comes from the client's own comparison
  // with the fingerprint it kept, not from the player.
  ASSERT_TRUE(WaitUntil([&] { return !anna.Window.Errors.empty(); }));
  const QString refusal = anna.Window.Errors.back();
  EXPECT_TRUE(refusal.contains(First.Fingerprint)) << refusal.toStdString();
  EXPECT_TRUE(refusal.contains(second.Fingerprint)) << refusal.toStdString();
  EXPECT_EQ(anna.Client.Status().State, TServerStatus::ssFailed);
  EXPECT_EQ(anna.Client.Status().Reason, refusal);
  // It does not try again by itself, and nothing is asked.
  Pump(2500);
  EXPECT_FALSE(anna.Client.IsConnected());
  EXPECT_EQ(anna.Window.CertificateQuestions.size(), 2u);
  // The refused certificate has not overwritten the trusted one.
  EXPECT_EQ(anna.Client.TrustedCertificates.at(Address().toStdString()),
            First.Fingerprint.toStdString());
}

// The peer completes the handshake, identifies itself and keeps asking for maps without reading
// any. The server has to stop queueing at some point and drop it, and still accept a new client
// afterwards.
TEST_F(MapServerTlsTest, ATlsClientThatReadsNothingIsLetGoWithinTheQueuesLimits) {
  ASSERT_TRUE(QDir().mkpath(Options.DataFolder));
  ASSERT_TRUE(
      WriteNoisyLabyrinths(Options.DataFolder + "/" + TMapServer::MapFileName(mkLabyrinth), 11));
  Options.DrainTimeoutMs = 3000;
  // Only the queue's limits let it go.
  Options.Limits.IdentifyTimeoutMs = 600'000;
  ASSERT_TRUE(Start(First));
  std::vector<QString> drops;
  QObject::connect(Server.get(), &TMapServer::clientDropped,
                   [&](quint64, const QString& reason) { drops.push_back(reason); });
  // It asks for every labyrinth again and again, far more than the socket
  // buffers hold, and takes none of them.
  QSslSocket deaf;
  // A full buffer makes the socket stop taking data from the system. With nobody reading, the
  // system's buffers fill up next, and then the server can no longer hand over its replies.
  deaf.setReadBufferSize(1024);
  // The certificate is self-signed, so the handshake would end here. The errors have to be ignored
  // while the signal is being handled for it to go on.
  QObject::connect(&deaf, &QSslSocket::sslErrors, [&deaf] { deaf.ignoreSslErrors(); });
  deaf.connectToHostEncrypted("127.0.0.1", Server->Port());
  ASSERT_TRUE(WaitUntil([&] { return deaf.isEncrypted(); }));
  auto send = [&](TPacketType type, const TBytes& body) {
    const TBytes packet = BuildPacket(type, body.data(), body.size());
    const TBytes frame = BuildFrame(packet.data(), packet.size());
    deaf.write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
  };
  TNetPlayer eve;
  eve.NetNick = "Eve";
  TBytes record(kNetPlayerBytes);
  WriteNetPlayer(record.data(), eve);
  send(ptPlayerInfo, record);
  QTimer asking;
  // Ten times a second it asks for four labyrinths, so about forty whole-map replies are requested
  // each second.
  QObject::connect(&asking, &QTimer::timeout, [&] {
    for (int lab = 0; lab < 4; ++lab) {
      TBytes request(kMapRequestBytes);
      WriteMapRequest(request.data(), MapRequestFor(mkLabyrinth, lab));
      send(ptGetAllMap, request);
    }
  });
  asking.start(100);
  ASSERT_TRUE(WaitUntil([&] { return !drops.empty(); }, 60000));
  // Either limit may be reached first, the one on the queue or the one on the time, and both are a
  // proper end.
  EXPECT_TRUE(drops.front().contains("does not read") || drops.front().contains("did not take"))
      << drops.front().toStdString();
  EXPECT_EQ(Server->ConnectionCount(), 0u);

  TPlayer anna("Anna");
  Join(anna);
  EXPECT_TRUE(WaitUntil([&] { return anna.Client.ServerTakesMapCells(); }));
}

// Applying the settings again over a standing connection: the certificate
// trusted for one server counts for no other.
TEST_F(MapServerTlsTest, ACertificateTrustedForOneAddressIsAskedAboutAtAnother) {
  // Both servers run at the same time, with the same certificate and host, and differ in the port.
  ASSERT_TRUE(Start(First));
  // Copied after Start, so the copy holds the certificate and key as well as port 0, which gives
  // the second server a free port of its own.
  TMapServerOptions other = Options;
  other.DataFolder = Data.filePath("other");
  TMapServer second(other);
  ASSERT_TRUE(second.Start());
  TPlayer anna("Anna");
  Join(anna);
  ASSERT_EQ(anna.Window.CertificateQuestions.size(), 1u);
  // Called without disconnecting first, as the settings would do it. The certificate is the one
  // already trusted, so only the new address can bring up the question.
  anna.Client.ConnectServer(second.Port(), "127.0.0.1");
  ASSERT_TRUE(WaitUntil([&] { return anna.Window.CertificateQuestions.size() == 2; }));
  EXPECT_TRUE(anna.Window.CertificateQuestions[1].contains(QString::number(second.Port())));
  EXPECT_TRUE(WaitUntil([&] { return anna.Client.IsConnected(); }));
  // One entry for each address, although the fingerprint is the same in both.
  EXPECT_EQ(anna.Client.TrustedCertificates.size(), 2u);
}

// Each row breaks the pair of certificate and key in one way and names a part of the message
// expected for it. After that come a key with loose permissions, which earns a warning, and the
// server program itself.
TEST_F(MapServerTlsTest, TheServerRefusesToStartWithoutAWorkingCertificateAndKey) {
  const TCertificate second = MakeCertificate(Data, "second");
  // Case goes into the failure text only; Told has to occur in the server's message. An empty path
  // stands for an option that was not given.
  struct TRow {
    const char* Case;
    QString Certificate;
    QString Key;
    const char* Told;
  };
  const TRow rows[] = {
      {"a certificate without a key", First.Certificate, "", "go together"},
      {"a key without a certificate", "", First.Key, "go together"},
      {"a key file that is not there", First.Certificate, Data.filePath("none.key"),
       "cannot be read"},
      {"a certificate file that is not there", Data.filePath("none.crt"), First.Key,
       "cannot be read"},
      {"the key in place of the certificate", First.Key, First.Key, "holds no PEM certificate"},
      {"the certificate in place of the key", First.Certificate, First.Certificate,
       "holds no private key"},
      {"the key of another certificate", First.Certificate, second.Key, "does not belong"},
  };
  for (const TRow& row : rows) {
    Options.TlsCertificateFile = row.Certificate;
    Options.TlsKeyFile = row.Key;
    // A new server for each row, so no row can profit from what an earlier one loaded.
    TMapServer server(Options);
    const TStatus started = server.Start();
    ASSERT_FALSE(started) << row.Case;
    EXPECT_NE(started.Message().find(row.Told), std::string::npos)
        << row.Case << ": " << started.Message();
  }
  // A key others can read is said, and the server starts.
  QFile::setPermissions(First.Key,
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  // The key is now readable by its group and by everyone else. That is worth a line in the log but
  // does not stop the start.
  ASSERT_TRUE(Start(First));
  EXPECT_NE(Log.str().find("can be read by other users"), std::string::npos) << Log.str();
  Server.reset();
  // The log is emptied, since the warning of the first start would otherwise be found again below.
  Log.str({});
  QFile::setPermissions(First.Key, QFile::ReadOwner | QFile::WriteOwner);
  ASSERT_TRUE(Start(First));
  EXPECT_EQ(Log.str().find("can be read by other users"), std::string::npos) << Log.str();

  // The program says so and ends with a failure.
  QProcess program;
  program.start(KRONVEL_MAPSERVER, {"--data", Options.DataFolder, "--port", "0", "--tls-cert",
                                    First.Certificate, "--tls-key", second.Key});
  // Blocking is fine here: the program needs nothing from this process in order to fail.
  ASSERT_TRUE(program.waitForFinished(30000));
  EXPECT_EQ(program.exitCode(), 1);
  EXPECT_TRUE(program.readAllStandardError().contains("does not belong"));
}

// Tells the exit codes apart: 1 when the server's certificate is not trusted, 2 when the options
// themselves are wrong, 0 when the map was fetched.
TEST_F(MapServerTlsTest, FetchSpeaksTlsTrustingTheFingerprintItIsGiven) {
  auto seeded = TMapStore::Create();
  seeded->Forests()[2].Cells[10][20].Flag = 1;
  ASSERT_TRUE(QDir().mkpath(Options.DataFolder));
  ASSERT_TRUE(
      WriteMapFile(*seeded, mkForest,
                   (Options.DataFolder + "/" + TMapServer::MapFileName(mkForest)).toStdString()));
  ASSERT_TRUE(Start(First));
  const QString out = Data.filePath("fetched.qrx");
  auto fetch = [&](const QStringList& more) {
    QProcess tool;
    tool.start(KRONVEL_MAPTOOL, QStringList{"fetch", "--server", Address(), "--kind", "forest",
                                            "--map", "2", "-o", out} +
                                    more);
    // The server runs on this process's event loop, so the wait has to keep that loop going while
    // the tool talks to it.
    EXPECT_TRUE(WaitUntil([&] { return tool.state() == QProcess::NotRunning; }, 30000));
    return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardError()));
  };
  // Without a fingerprint the tool has nobody to ask. It gives up but names the one it met, which
  // can then be passed to it.
  const auto [unknownStatus, unknownTold] = fetch({"--tls"});
  EXPECT_EQ(unknownStatus, 1);
  EXPECT_TRUE(unknownTold.contains(First.Fingerprint)) << unknownTold.toStdString();
  // A fingerprint cut to 20 characters, and below a whole one without --tls, are both refused as
  // wrong usage.
  EXPECT_EQ(fetch({"--tls", "--tls-fingerprint", First.Fingerprint.left(20)}).first, 2);
  EXPECT_EQ(fetch({"--tls-fingerprint", First.Fingerprint}).first, 2);
  // openssl prints the digits in upper case; the tool must accept them in lower case too.
  const auto [status, told] = fetch({"--tls", "--tls-fingerprint", First.Fingerprint.toLower()});
  ASSERT_EQ(status, 0) << told.toStdString();
  auto fetched = TMapStore::Create();
  ASSERT_TRUE(LoadMapFile(*fetched, mkForest, out.toStdString()));
  EXPECT_EQ(fetched->Forests()[2].Cells[10][20].Flag, 1);
}

// The counterpart of the fetch: the tool joins as a player and sends the known cells of a file to
// the server.
TEST_F(MapServerTlsTest, ShareSpeaksTlsTrustingTheFingerprintItIsGiven) {
  auto seeded = TMapStore::Create();
  // The cell is entered as if a server had sent it: forest 2, level 0, position 10, 20, with the
  // four sides given. It is the one cell the tool will have to share.
  TStoreDoor(*seeded).Apply(TServerMapCellReceived{
      {mkForest, 2, 0, 10, 20, KnownCell(wkWall, wkPassage, wkWall, wkPassage)}});
  const QString file = Data.filePath("forests-to-share.qrx");
  ASSERT_TRUE(WriteMapFile(*seeded, mkForest, file.toStdString()));
  ASSERT_TRUE(Start(First));
  auto share = [&](const QStringList& more) {
    QProcess tool;
    tool.start(KRONVEL_MAPTOOL, QStringList{"share", "--server", Address(), "--nick", "Anna",
                                            "--kind", "forest", "--map", "2"} +
                                    more + QStringList{file});
    EXPECT_TRUE(WaitUntil([&] { return tool.state() == QProcess::NotRunning; }, 60000));
    // Both outputs are joined, because the refusal and the final count are looked up in the same
    // text.
    return std::make_pair(tool.exitCode(), QString::fromUtf8(tool.readAllStandardOutput() +
                                                             tool.readAllStandardError()));
  };
  const auto [unknownStatus, unknownTold] = share({"--tls"});
  EXPECT_EQ(unknownStatus, 1);
  EXPECT_TRUE(unknownTold.contains(First.Fingerprint)) << unknownTold.toStdString();
  const auto [status, told] = share({"--tls", "--tls-fingerprint", First.Fingerprint});
  ASSERT_EQ(status, 0) << told.toStdString();
  // The word boundary keeps a count such as 10 or 12 from passing as 1.
  EXPECT_TRUE(told.contains(QRegularExpression("sent 1, stored 1\\b"))) << told.toStdString();
}

}  // namespace
}  // namespace kronvel::test
