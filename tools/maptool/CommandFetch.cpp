#include <QCoreApplication>
#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QTimer>
#include <iostream>

#include "TMapToolCommand.h"
#include "net/client/TNetObj.h"

namespace kronvel::maptool {
namespace {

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
  void RepaintMapGrid() override {}
  void ShowNetError(const QString&, const QString& text) override { Fail(text.toStdString()); }
  bool AskNetQuestion(const QString&, const QString& text) override {
    Fail(text.section(QChar(13), 0, 0).toStdString());
    return false;
  }
};

struct TServerAddress {
  QHostAddress Host;
  int Port = 0;
};

TServerAddress ParseServer(const std::string& text) {
  const QString server = QString::fromStdString(text);
  const qsizetype colon = server.lastIndexOf(':');
  bool numeric = false;
  const int port = colon > 0 ? server.mid(colon + 1).toInt(&numeric) : 0;
  if (!numeric || port < 1 || port > 65535)
    throw TUsageError{"--server must be HOST:PORT"};
  const QString host = server.left(colon);
  QHostAddress address(host);
  if (address.protocol() != QAbstractSocket::IPv4Protocol) {
    for (const QHostAddress& found : QHostInfo::fromName(host).addresses()) {
      if (found.protocol() == QAbstractSocket::IPv4Protocol) {
        address = found;
        break;
      }
    }
  }
  return {address, port};
}

int RunFetch(const TArguments& arguments) {
  arguments.ExpectOperands(0);
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map");
  if (map < 0 || map >= TMapStore::MapCount(kind)) {
    throw TUsageError{"--map must be 0.." + std::to_string(TMapStore::MapCount(kind) - 1)};
  }
  const int timeout = arguments.Integer("--timeout", 10);
  if (timeout < 1)
    throw TUsageError{"--timeout must be a number of seconds"};
  const std::string output = arguments.Text("-o");
  static int argc = 1;
  static char name[] = "kronvel-maptool";
  static char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  const TServerAddress server = ParseServer(arguments.Text("--server"));
  if (server.Host.isNull())
    return Refuse("fetch: the server's host has no IPv4 address");

  auto store = BlankStore(kind);
  TFetchSession session;
  TNetObj client(*store, session);
  client.SetOwnNick(arguments.OptionalText("--nick").value_or("kronvel-maptool"));
  client.SelectMap(kind, map);
  QObject::connect(&client, &TNetObj::wholeMapReceived,
                   [&](int repliedKind, int index, int levels) {
                     if (repliedKind != kind || index != map)
                       return;
                     session.LevelsStored = levels;
                     session.Loop.quit();
                   });
  QObject::connect(&client, &TNetObj::socketFailed,
                   [&](const QString& reason) { session.Fail(reason.toStdString()); });
  QTimer::singleShot(timeout * 1000, [&] {
    session.Fail("no answer within " + std::to_string(timeout) + " seconds");
  });
  client.ConnectServer(server.Port, server.Host.toString());
  session.Loop.exec();
  client.DisconnectServer();
  if (session.LevelsStored <= 0) {
    return Refuse("fetch: " +
                  (session.Failure.empty() ? "the server's map was empty" : session.Failure));
  }
  return SaveStore(*store, kind, output) ? kExitOk : kExitRefused;
}

const TCommandRegistry::TRegistration registration(
    {"fetch",
     "fetch --server HOST:PORT --kind K --map M [--nick N] [--timeout S] -o OUT",
     {"--server", "--kind", "--map", "--nick", "--timeout", "-o"},
     {},
     RunFetch});

}  // namespace
}  // namespace kronvel::maptool
