/*
 * Splits a typed proxy address into host and port and installs it for the whole process.
 */
#include "browser/SetProxy.h"

#include <QNetworkProxy>

namespace kronvel {

TStatus SetProxy(const QString& text) {
  // The last colon is the separator, so an IPv6 address in brackets keeps its own: "[::1]:8080"
  // gives host ::1 and port 8080.
  const qsizetype colon = text.lastIndexOf(u':');
  QString host = text.left(colon).trimmed();
  if (host.startsWith(u'[') && host.endsWith(u']'))
    host = host.mid(1, host.size() - 2);
  bool numeric = false;
  const uint port = colon < 0 ? 0 : text.mid(colon + 1).trimmed().toUInt(&numeric);
  if (host.isEmpty() || !numeric || port == 0 || port > 65535)
    return TError{"The proxy \"" + text.toStdString() +
                  "\" is not an address and a port from 1 to 65535."};
  QNetworkProxy::setApplicationProxy(
      QNetworkProxy(QNetworkProxy::HttpProxy, host, static_cast<quint16>(port)));
  return TStatus::Success();
}

}  // namespace kronvel
