#pragma once

#include <string>

namespace kronvel {

class TGameLink;

// The login command in the embedded browser: the nick and the password go
// into the first form of the start page's top document and the page's own
// Login() runs. A page without such a form, or an error of the page, does
// nothing.
void EmbeddedLogin(TGameLink& game, const std::string& nick, const std::string& password);

}  // namespace kronvel
