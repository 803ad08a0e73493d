#pragma once

#include <string>
#include <string_view>

namespace kronvel {

// A JavaScript string literal, in double quotes, that holds exactly `text`
// (UTF-8; a byte that is not part of a valid sequence stands for U+FFFD).
// The literal is plain ASCII: quotes, backslashes, every control and
// non-ASCII character are escapes, so no text can end the literal early.
std::string JavaScriptString(std::string_view text);

// The login script of the game's start page, run in its top document: puts
// the nick and the password into the first two elements of the first form
// and calls the page's Login(). A document whose origin (location.origin:
// scheme, host and port) is not gameOrigin is left untouched, so the
// password never reaches another site's form, even when the tab moved on
// after the caller looked. A page without a form does nothing; an error of
// the page ends the script quietly. Nick, password and origin only ever
// appear as string literals, so they cannot change what the script does.
std::string LoginScript(std::string_view nick, std::string_view password,
                        std::string_view gameOrigin);

}  // namespace kronvel
