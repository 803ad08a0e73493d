/*
 * Turns the --server and --timeout options into a checked TServerConnection and starts a TNetObj
 * client with it. The application from NetworkApplication has to exist before the client's event
 * loop can run.
 */
#include "ServerConnection.h"

#include <limits>

#include "net/client/TNetObj.h"

namespace kronvel::maptool {
namespace {

// The longest wait, in whole seconds, whose milliseconds the timer takes.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;

}  // namespace

std::set<std::string> WithServerValueOptions(std::set<std::string> own) {
  own.insert({"--server", "--timeout"});
  return own;
}

std::set<std::string> WithServerFlagOptions(std::set<std::string> own) {
  return own;
}

TServerConnection ReadServerConnection(const TArguments& arguments) {
  TServerConnection connection;
  connection.TimeoutSeconds = arguments.Integer("--timeout", 10);
  if (connection.TimeoutSeconds < 1 || connection.TimeoutSeconds > kMaxTimeoutSeconds) {
    throw TUsageError{"--timeout must be 1.." + std::to_string(kMaxTimeoutSeconds) + " seconds"};
  }
  const QString server = QString::fromStdString(arguments.Text("--server"));
  const qsizetype colon = server.lastIndexOf(':');
  bool numeric = false;
  // Without a colon, or with nothing before it, numeric stays false and the check below refuses
  // the text. In "host:7000" the colon is at 4, so mid(5) gives "7000".
  connection.Port = colon > 0 ? server.mid(colon + 1).toInt(&numeric) : 0;
  if (!numeric || connection.Port < 1 || connection.Port > 65535)
    throw TUsageError{"--server must be HOST:PORT"};
  connection.Host = server.left(colon);
  return connection;
}

std::unique_ptr<QCoreApplication> NetworkApplication() {
  // QCoreApplication keeps referring to argc and argv, so they must live as long as it does;
  // static storage outlasts this call.
  static int argc = 1;
  static char name[] = "kronvel-maptool";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

void ConnectClient(TNetObj& client, const TServerConnection& connection) {
  client.ConnectServer(connection.Port, connection.Host);
}

}  // namespace kronvel::maptool
