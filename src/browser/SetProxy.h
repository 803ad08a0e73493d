#pragma once

#include <QString>

#include "core/Result.h"

namespace kronvel {

// Sets the proxy of every browser of the process: text is the proxy's
// address, ":" and its port. It becomes the application proxy, which the
// browser engine follows; a text without a host or with no port in 1..65535
// is refused and leaves the proxy as it was.
TStatus SetProxy(const QString& text);

}  // namespace kronvel
