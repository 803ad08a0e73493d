#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

#include "core/Result.h"

namespace kronvel {

// The debugging port of an external Chromium-family browser is only ever
// reached on loopback: such a port gives full control of that browser.
constexpr quint16 kDefaultDebugPort = 9222;

// One entry of the browser's target list (its window list).
struct TDevToolsTarget {
  QString Id;
  QString Type;
  QString Title;
  QString Url;
  QUrl WebSocketUrl;
};

// The address of the target list of the debugging port on loopback.
QUrl TargetListUrl(quint16 port);

// Reads the target list's JSON; a text that is no list of objects is refused.
TResult<QList<TDevToolsTarget>> ParseTargetList(const QByteArray& json);

// The first page target whose address contains gamePageAddress (compared
// with case), as the list orders them; an empty gamePageAddress matches none.
std::optional<TDevToolsTarget> ChooseGameTarget(const QList<TDevToolsTarget>& targets,
                                                const QString& gamePageAddress);

// A target's WebSocket address is taken only when it is a ws address on a
// loopback address (127.0.0.0/8 or ::1) at the debugging port itself.
bool IsLoopbackDebuggerUrl(const QUrl& url, quint16 port);

}  // namespace kronvel
