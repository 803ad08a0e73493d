/*
 * Creates the Qt application and points a client at its server, passing on TLS settings, port and
 * host.
 */
#include "ServerConnection.h"

#include "net/client/TNetObj.h"

namespace kronvel::maptool {

std::unique_ptr<QCoreApplication> NetworkApplication() {
  // QCoreApplication keeps a reference to argc and uses argv for its whole life, so both must
  // outlive this call.
  static int argc = 1;
  static char name[] = "kronvel-maptool";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QCoreApplication>(argc, argv);
}

void ConnectClient(TNetObj& client, const TServerConnection& connection) {
  client.UseTls = connection.Tls;
  // An empty fingerprint adds no entry; a given one must be in place before ConnectServer is
  // called.
  if (!connection.TlsFingerprint.empty())
    client.TrustedCertificates[connection.Named()] = connection.TlsFingerprint;
  client.ConnectServer(connection.Port, QString::fromStdString(connection.Host));
}

}  // namespace kronvel::maptool
