#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace kronvel {

class TGameLink;

// The origin of an address as a page's location.origin writes it: scheme,
// host and, unless it is the scheme's usual one, port ("http://host:8080").
// Empty for an address without one (no http or https host).
QString OriginOf(const QUrl& address);

// The login command in the embedded browser: the nick and the password go
// into the first form of the top document of the first tab and the page's
// own Login() runs, but only while that tab shows a page of the start page's
// origin (shownPage is its address now; the script checks the document's
// origin again where it runs). False when the tab shows another site:
// nothing was sent. A page without such a form, or an error of the page,
// does nothing.
bool EmbeddedLogin(TGameLink& game, const QUrl& shownPage, const QUrl& startPage,
                   const std::string& nick, const std::string& password);

}  // namespace kronvel
