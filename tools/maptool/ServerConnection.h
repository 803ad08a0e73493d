#pragma once

#include <QCoreApplication>
#include <QString>
#include <memory>
#include <set>
#include <string>

#include "TMapToolCommand.h"

namespace kronvel {
class TNetObj;
}

namespace kronvel::maptool {

// How a command reaches a map server. Every option of the connection itself
// is read here, for every command that talks to a server.
struct TServerConnection {
  QString Host;  // a name, looked up by the client, or a dotted IPv4 address
  int Port = 0;
  int TimeoutSeconds = 10;  // the longest wait for one answer of the server
  // "host:port" as given; a member's proof names the server by it.
  QString Named() const { return QStringLiteral("%1:%2").arg(Host).arg(Port); }
};

// The connection's options, to join to a command's own.
std::set<std::string> WithServerValueOptions(std::set<std::string> own);
std::set<std::string> WithServerFlagOptions(std::set<std::string> own);

// Usage errors for a --server that is no HOST:PORT or a --timeout the timer
// cannot wait.
TServerConnection ReadServerConnection(const TArguments& arguments);

// The Qt application the client's socket and timers run in.
std::unique_ptr<QCoreApplication> NetworkApplication();

// Starts the client's connection as the options say.
void ConnectClient(TNetObj& client, const TServerConnection& connection);

}  // namespace kronvel::maptool
