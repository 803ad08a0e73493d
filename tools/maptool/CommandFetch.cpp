#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <iostream>
#include <limits>

#include "TMapToolCommand.h"
#include "net/client/TNetObj.h"

namespace kronvel::maptool {
namespace {

// The longest wait, in whole seconds, whose milliseconds the timer takes.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;

// Connects as a player, answers the server's question who it is, asks for one
// map and waits for it.
class TFetchSession : public TNetObjWindow {
 public:
  std::string Failure;
  int LevelsStored = -1;
  QEventLoop Loop;

  void Fail(const std::string& reason) {
    if (Failure.empty() && LevelsStored < 0)
      Failure = reason;
    Loop.quit();
  }
  void ShowNetError(const QString&, const QString& text) override { Fail(text.toStdString()); }
  bool AskNetQuestion(const QString&, const QString& text) override {
    Fail(text.section(QChar(13), 0, 0).toStdString());
    return false;
  }
  // Nobody is there to ask: a certificate is trusted with --tls-fingerprint.
  bool AskCertificateTrust(const QString&, const QString& text) override {
    Fail(text.toStdString() + " (give --tls-fingerprint to trust it)");
    return false;
  }
};

// The host is a name or a dotted IPv4 address; the client looks a name up.
struct TServerAddress {
  QString Host;
  int Port = 0;
};

TServerAddress ParseServer(const std::string& text) {
  const QString server = QString::fromStdString(text);
  const qsizetype colon = server.lastIndexOf(':');
  bool numeric = false;
  const int port = colon > 0 ? server.mid(colon + 1).toInt(&numeric) : 0;
  if (!numeric || port < 1 || port > 65535)
    throw TUsageError{"--server must be HOST:PORT"};
  return {server.left(colon), port};
}

// Connects, lets the client answer the server and waits for the map. The
// reason it did not come, or empty once the map was stored.
std::string ReceiveMap(TNetObj& client, TFetchSession& session, TMapKind kind, int map, int timeout,
                       const TServerAddress& server) {
  QObject::connect(&client, &TNetObj::wholeMapReceived,
                   [&session, kind, map](int repliedKind, int index, int levels) {
                     if (repliedKind != kind || index != map)
                       return;
                     session.LevelsStored = levels;
                     session.Loop.quit();
                   });
  QObject::connect(&client, &TNetObj::socketFailed,
                   [&session](const QString& reason) { session.Fail(reason.toStdString()); });
  QTimer::singleShot(timeout * 1000, &session.Loop, [&session, timeout] {
    session.Fail("no answer within " + std::to_string(timeout) + " seconds");
  });
  client.ConnectServer(server.Port, server.Host);
  // A host that is no name or address fails at once, before the loop runs.
  if (session.Failure.empty())
    session.Loop.exec();
  client.DisconnectServer();
  if (session.LevelsStored > 0)
    return {};
  return session.Failure.empty() ? "the server's map was empty" : session.Failure;
}

int RunFetch(const TArguments& arguments) {
  arguments.ExpectOperands(0);
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map");
  if (map < 0 || map >= TMapStore::MapCount(kind)) {
    throw TUsageError{"--map must be 0.." + std::to_string(TMapStore::MapCount(kind) - 1)};
  }
  const int timeout = arguments.Integer("--timeout", 10);
  if (timeout < 1 || timeout > kMaxTimeoutSeconds) {
    throw TUsageError{"--timeout must be 1.." + std::to_string(kMaxTimeoutSeconds) + " seconds"};
  }
  const std::string output = arguments.Text("-o");
  // With --into the server's map is merged into that file's maps, as the
  // program's client merges it; the file itself is only read. Without, the
  // output holds the server's map as it was sent.
  const std::optional<std::string> into = arguments.OptionalText("--into");
  auto store = into ? LoadStore(kind, *into) : BlankStore(kind);
  if (!store)
    return kExitRefused;
  static int argc = 1;
  static char name[] = "kronvel-maptool";
  static char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const TServerAddress server = ParseServer(arguments.Text("--server"));

  TFetchSession session;
  TStoreDoor maps(*store);
  TNetObj client(maps, session);
  client.WholeMaps = into ? TWholeMapUse::Merge : TWholeMapUse::Replace;
  // It only takes the server's map: it sends none of its own cells.
  client.ShareCells = false;
  client.SetOwnNick(arguments.OptionalText("--nick").value_or("kronvel-maptool"));
  client.UseTls = arguments.Has("--tls");
  if (const auto fingerprint = arguments.OptionalText("--tls-fingerprint")) {
    if (!client.UseTls)
      throw TUsageError{"--tls-fingerprint needs --tls"};
    if (!IsSha256Fingerprint(*fingerprint))
      throw TUsageError{"--tls-fingerprint must be a SHA-256 fingerprint: 64 hexadecimal digits"};
    const std::string address = server.Host.toStdString() + ":" + std::to_string(server.Port);
    client.TrustedCertificates[address] = *fingerprint;
  }
  client.SelectMap(kind, map);
  const std::string failure = ReceiveMap(client, session, kind, map, timeout, server);
  if (!failure.empty())
    return Refuse("fetch: " + failure);
  return SaveStore(*store, kind, output) ? kExitOk : kExitRefused;
}

const TCommandRegistry::TRegistration registration(
    {"fetch",
     "fetch --server HOST:PORT --kind K --map M [--into MAPFILE] [--nick N] [--timeout S] "
     "[--tls [--tls-fingerprint SHA256]] -o OUT",
     {"--server", "--kind", "--map", "--into", "--nick", "--timeout", "--tls-fingerprint", "-o"},
     {"--tls"},
     RunFetch});

}  // namespace
}  // namespace kronvel::maptool
