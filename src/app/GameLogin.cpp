#include "app/GameLogin.h"

#include "browser/TGameLink.h"
#include "route/LoginScript.h"

namespace kronvel {

void EmbeddedLogin(TGameLink& game, const std::string& nick, const std::string& password) {
  game.RunScript(game.TopDocument(), QString::fromStdString(LoginScript(nick, password)));
}

}  // namespace kronvel
