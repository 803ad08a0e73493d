#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>

namespace kronvel::test {

// A tiny HTTP server on loopback for the browser tests: answers GET with the
// files of a fixture folder (the text @OTHER_ORIGIN@ in them replaced by the
// address of a second server, so a page can hold another site's frame).
// Requests for /slow/... are held until ReleaseSlow, and answered at once
// from then on. A path given a redirect is answered with it; /nocontent is
// answered with 204 No Content, /drop with a closed connection and no answer.
class TFixtureServer : public QObject {
 public:
  explicit TFixtureServer(const QString& folder);

  bool Listen();
  quint16 Port() const { return Server.serverPort(); }
  QString Origin() const;
  QString Url(const QString& path) const { return Origin() + path; }

  void SetOtherOrigin(const QString& origin) { OtherOrigin = origin; }
  void ReleaseSlow();
  // Answers path with a 302 redirect to location, whose body is body.
  void SetRedirect(const QString& path, const QString& location, const QByteArray& body = {});
  // The paths of every request so far, in order.
  const QStringList& Requested() const { return RequestedPaths; }
  int HeldRequests() const { return static_cast<int>(Held.size()); }
  // The hosts of the requests that came through this server as a proxy.
  const QStringList& Proxied() const { return ProxiedHosts; }

 private:
  void ReadRequest(QTcpSocket* socket);
  void Answer(QTcpSocket* socket, const QString& path);

  QString Folder;
  QString OtherOrigin;
  bool SlowReleased = false;
  QStringList ProxiedHosts;
  QStringList RequestedPaths;
  QMap<QString, QPair<QString, QByteArray>> Redirects;
  QTcpServer Server;
  QList<QPair<QPointer<QTcpSocket>, QString>> Held;
};

}  // namespace kronvel::test
