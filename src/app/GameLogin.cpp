/*
 * Sends the login script to the page only after both addresses reduce to the same origin.
 */
#include "app/GameLogin.h"

#include "browser/TGameLink.h"
#include "route/LoginScript.h"

namespace kronvel {

QString OriginOf(const QUrl& address) {
  const QString scheme = address.scheme().toLower();
  // Here -1 marks a scheme that has no origin.
  const int usualPort = scheme == u"http" ? 80 : scheme == u"https" ? 443 : -1;
  const QString host = address.host(QUrl::FullyEncoded);
  if (usualPort < 0 || host.isEmpty() || !address.isValid())
    return {};
  QString origin = scheme + QStringLiteral("://");
  origin += host.contains(u':') ? u'[' + host + u']' : host;
  const int port = address.port(usualPort);
  if (port != usualPort)
    origin += u':' + QString::number(port);
  return origin;
}

bool EmbeddedLogin(TGameLink& game, const QUrl& shownPage, const QUrl& startPage,
                   const std::string& nick, const std::string& password) {
  const QString origin = OriginOf(startPage);
  // Two addresses without an origin would compare equal, so an empty one is refused first.
  if (origin.isEmpty() || OriginOf(shownPage) != origin)
    return false;
  game.RunScript(game.TopDocument(),
                 QString::fromStdString(LoginScript(nick, password, origin.toStdString())));
  return true;
}

}  // namespace kronvel
