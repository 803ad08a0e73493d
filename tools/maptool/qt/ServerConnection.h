#pragma once

#include <QCoreApplication>
#include <memory>

#include "ServerOptions.h"

namespace kronvel {
class TNetObj;
}

namespace kronvel::maptool {

// The Qt application the client's socket and timers run in.
std::unique_ptr<QCoreApplication> NetworkApplication();

// Starts the client's connection as the options say.
void ConnectClient(TNetObj& client, const TServerConnection& connection);

}  // namespace kronvel::maptool
