/*
 * Finds a browser tab to debug from the JSON target list served on 127.0.0.1. The functions share
 * no state: the list is fetched from TargetListUrl by the caller, parsed, and searched for the
 * game's page. Parsing takes the WebSocket address as it comes, so it has to pass
 * IsLoopbackDebuggerUrl before a connection is made.
 */
#include "browser/DevToolsTargets.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace kronvel {

QUrl TargetListUrl(quint16 port) {
  return QUrl(QStringLiteral("http://127.0.0.1:%1/json/list").arg(port));
}

TResult<QList<TDevToolsTarget>> ParseTargetList(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !document.isArray())
    return TError{"The browser's target list is no JSON list."};
  QList<TDevToolsTarget> targets;
  for (const QJsonValue& value : document.array()) {
    // One entry that is no object refuses the whole list, whereas a missing field only becomes an
    // empty text.
    if (!value.isObject())
      return TError{"The browser's target list holds an entry that is no object."};
    const QJsonObject entry = value.toObject();
    targets.append(TDevToolsTarget{entry.value(u"id").toString(), entry.value(u"type").toString(),
                                   entry.value(u"title").toString(), entry.value(u"url").toString(),
                                   QUrl(entry.value(u"webSocketDebuggerUrl").toString())});
  }
  return targets;
}

std::optional<TDevToolsTarget> ChooseGameTarget(const QList<TDevToolsTarget>& targets,
                                                const QString& gamePageAddress) {
  // Every address contains the empty text: an unset game address names no tab.
  if (gamePageAddress.isEmpty())
    return std::nullopt;
  for (const TDevToolsTarget& target : targets) {
    if (target.Type == u"page" && target.Url.contains(gamePageAddress, Qt::CaseSensitive))
      return target;
  }
  return std::nullopt;
}

bool IsLoopbackDebuggerUrl(const QUrl& url, quint16 port) {
  // port() is -1 when the address names no port, so such an address is refused.
  if (!url.isValid() || url.scheme() != u"ws" || url.port() != port)
    return false;
  // QHostAddress reads numeric addresses only and looks no name up: localhost gives a null address
  // and is refused.
  const QHostAddress host(url.host());
  return !host.isNull() && host.isLoopback();
}

}  // namespace kronvel
