/*
 * Serves fixture files and canned answers over loopback HTTP from sockets driven by the Qt event
 * loop. Each new connection is wired to ReadRequest, which gathers bytes until the header block is
 * complete, records the path and either holds the request or passes it to Answer. Answer tries the
 * special paths, then the redirects, then the folder, and closes the connection. SetRedirect must
 * come before the request it is meant for.
 */
#include "TFixtureServer.h"

#include <QFile>
#include <QHostAddress>
#include <QUrl>

namespace kronvel::test {

TFixtureServer::TFixtureServer(const QString& folder) : Folder(folder) {
  connect(&Server, &QTcpServer::newConnection, this, [this] {
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket* socket = Server.nextPendingConnection()) {
      socket->setParent(this);
      connect(socket, &QTcpSocket::readyRead, this, [this, socket] { ReadRequest(socket); });
      connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
  });
}

bool TFixtureServer::Listen() {
  return Server.listen(QHostAddress::LocalHost, 0);
}

QString TFixtureServer::Origin() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(Port());
}

void TFixtureServer::ReadRequest(QTcpSocket* socket) {
  // A request may arrive in pieces, so the bytes so far stay on the socket as a property until the
  // blank line ends the headers.
  QByteArray request = socket->property("request").toByteArray() + socket->readAll();
  socket->setProperty("request", request);
  if (!request.contains("\r\n\r\n"))
    return;
  const QList<QByteArray> words = request.left(request.indexOf("\r\n")).split(' ');
  QString path = words.size() >= 2 ? QString::fromLatin1(words[1]) : QString();
  if (path.startsWith(u"http://")) {
    // A request through this server as a proxy names the whole address.
    const QUrl url(path);
    ProxiedHosts.append(url.host());
    path = url.path();
  }
  // The query is cut before the path is recorded or matched: "/a.html?x=1" counts as "/a.html".
  path = path.left(path.indexOf(u'?') < 0 ? path.size() : path.indexOf(u'?'));
  RequestedPaths.append(path);
  if (path.startsWith(u"/slow/")) {
    // Dropping five characters leaves the slash: "/slow/a.html" is answered as "/a.html", but
    // stays recorded in full.
    path = path.mid(5);
    if (!SlowReleased) {
      Held.append({socket, path});
      return;
    }
  }
  Answer(socket, path);
}

void TFixtureServer::SetRedirect(const QString& path, const QString& location,
                                 const QByteArray& body) {
  Redirects.insert(path, {location, body});
}

void TFixtureServer::Answer(QTcpSocket* socket, const QString& path) {
  if (path == u"/drop") {
    socket->abort();
    return;
  }
  if (path == u"/nocontent") {
    socket->write("HTTP/1.1 204 No Content\r\nConnection: close\r\nContent-Length: 0\r\n\r\n");
    socket->disconnectFromHost();
    return;
  }
  if (Redirects.contains(path)) {
    const auto& [location, body] = Redirects[path];
    socket->write("HTTP/1.1 302 Found\r\nLocation: " + location.toUtf8() +
                  "\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
    return;
  }
  QFile file(Folder + path);
  QByteArray body;
  QByteArray status = "200 OK";
  if (path.contains(u"..") || !file.open(QIODevice::ReadOnly)) {
    status = "404 Not Found";
    body = "<html><body>not found</body></html>";
  } else {
    body = file.readAll();
    // Replaced before Content-Length is taken below, as the new text may differ in length.
    body.replace("@OTHER_ORIGIN@", OtherOrigin.toUtf8());
  }
  const QByteArray type = path.endsWith(u".gif")   ? "image/gif"
                          : path.endsWith(u".bin") ? "application/octet-stream"
                                                   : "text/html; charset=utf-8";
  const QByteArray disposition =
      path.endsWith(u".bin") ? "\r\nContent-Disposition: attachment; filename=x.bin" : "";
  socket->write("HTTP/1.1 " + status + "\r\nContent-Type: " + type + disposition +
                "\r\nCache-Control: no-store\r\nConnection: close\r\nContent-Length: " +
                QByteArray::number(body.size()) + "\r\n\r\n" + body);
  socket->disconnectFromHost();
}

void TFixtureServer::ReleaseSlow() {
  SlowReleased = true;
  // The list is copied and cleared before answering. A held socket deleted meanwhile reads as null
  // and is skipped.
  const auto held = Held;
  Held.clear();
  for (const auto& [socket, path] : held) {
    if (!socket.isNull())
      Answer(socket, path);
  }
}

}  // namespace kronvel::test
