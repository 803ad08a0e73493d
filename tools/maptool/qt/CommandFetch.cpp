#include <QEventLoop>
#include <QTimer>

#include "MapBehind.h"
#include "ServerConnection.h"
#include "TMapToolCommand.h"
#include "TOneMapDoor.h"
#include "net/client/TNetObj.h"

namespace kronvel::maptool {
namespace {

// Connects as a player, answers the server's question who it is, asks for one
// map and waits for it and for the reply of the map behind it.
class TFetchSession : public TNetObjWindow {
 public:
  std::string Failure;
  int LevelsStored = -1;
  bool Complete = false;
  QEventLoop Loop;

  void Fail(const std::string& reason) {
    if (Failure.empty() && !Complete)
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

// Connects, lets the client answer the server and waits for the map and
// every cell the server sends behind it. The reason it did not come, or
// empty once the map was stored.
std::string ReceiveMap(TNetObj& client, TFetchSession& session, TMapKind kind, int map,
                       const TServerConnection& server) {
  const int timeout = server.TimeoutSeconds;
  const int behind = MapBehind(kind, map);
  QObject::connect(&client, &TNetObj::wholeMapReceived,
                   [&client, &session, kind, map, behind](int repliedKind, int index, int levels) {
                     if (repliedKind != kind)
                       return;
                     if (index == map && session.LevelsStored < 0) {
                       session.LevelsStored = levels;
                       client.RequestMap(kind, behind);
                     } else if (index == behind && session.LevelsStored >= 0) {
                       session.Complete = true;
                       session.Loop.quit();
                     }
                   });
  QObject::connect(&client, &TNetObj::socketFailed,
                   [&session](const QString& reason) { session.Fail(reason.toStdString()); });
  QTimer::singleShot(timeout * 1000, &session.Loop, [&session, timeout] {
    session.Fail("no answer within " + std::to_string(timeout) + " seconds");
  });
  ConnectClient(client, server);
  // A host that is no name or address fails at once, before the loop runs.
  if (session.Failure.empty())
    session.Loop.exec();
  client.DisconnectServer();
  if (session.Complete && session.LevelsStored > 0)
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
  const TServerConnection server = ReadServerConnection(arguments);
  const std::string output = arguments.Text("-o");
  // With --into the server's map is merged into that file's maps, as the
  // program's client merges it; the file itself is only read. Without, the
  // output holds the server's map as it was sent.
  const std::optional<std::string> into = arguments.OptionalText("--into");
  auto store = into ? LoadStore(kind, *into) : BlankStore(kind);
  if (!store)
    return kExitRefused;
  const auto application = NetworkApplication();

  TFetchSession session;
  // The reply of the map asked for behind it changes no map of the output.
  TOneMapDoor maps(*store, kind, map);
  TNetObj client(maps, session);
  client.WholeMaps = into ? TWholeMapUse::Merge : TWholeMapUse::Replace;
  // It only takes the server's map: it sends none of its own cells.
  client.ShareCells = false;
  client.SetOwnNick(arguments.OptionalText("--nick").value_or("kronvel-maptool"));
  client.SelectMap(kind, map);
  const std::string failure = ReceiveMap(client, session, kind, map, server);
  if (!failure.empty())
    return Refuse("fetch: " + failure);
  return SaveStore(*store, kind, output) ? kExitOk : kExitRefused;
}

// Its form is the tool's (QtCommands.cpp).
const TCommandRegistry::TQtRunner runner("fetch", RunFetch);

}  // namespace
}  // namespace kronvel::maptool
