#pragma once

#include <QSslConfiguration>
#include <QString>

#include "core/Result.h"

namespace kronvel {

// The server's side of TLS from a PEM certificate file (the server's
// certificate first, then any chain) and a PEM private key file without a
// pass phrase. A file that cannot be read, holds no certificate or key, or
// a key that does not belong to the certificate is refused with a message
// naming the file: the server would otherwise start and fail every
// handshake.
TResult<QSslConfiguration> LoadServerTls(const QString& certificateFile, const QString& keyFile);

}  // namespace kronvel
