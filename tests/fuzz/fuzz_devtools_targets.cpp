// The target list that an external browser's debugging port answers with
// (/json/list), read and searched for the game's window as the attach does.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "browser/DevToolsTargets.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const TResult<QList<TDevToolsTarget>> targets = ParseTargetList(json);
  if (!targets)
    return 0;
  for (const TDevToolsTarget& target : *targets)
    IsLoopbackDebuggerUrl(target.WebSocketUrl, kDefaultDebugPort);
  const std::optional<TDevToolsTarget> game =
      ChooseGameTarget(*targets, QStringLiteral("main.php"));
  if (game)
    IsLoopbackDebuggerUrl(game->WebSocketUrl, kDefaultDebugPort);
  return 0;
}
