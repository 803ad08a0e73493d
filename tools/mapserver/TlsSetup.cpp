#include "TlsSetup.h"

#include <QFile>
#include <QHostAddress>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <functional>
#include <thread>

namespace kronvel {
namespace {

constexpr int kTrialHandshakeMs = 10'000;

std::string Quoted(const QString& path) {
  return "\"" + path.toStdString() + "\"";
}

TResult<QByteArray> ReadWhole(const QString& path, const char* what) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return TError{std::string("The ") + what + " file " + Quoted(path) +
                  " cannot be read: " + file.errorString().toStdString()};
  return file.readAll();
}

// Hands the one connection it takes over as a descriptor.
class TTrialListener : public QTcpServer {
 public:
  qintptr Descriptor = -1;

 protected:
  void incomingConnection(qintptr descriptor) override { Descriptor = descriptor; }
};

// One handshake over loopback with the configuration, the client on a thread
// of its own: the key must sign for the certificate. Empty when it holds.
std::string TrialHandshake(const QSslConfiguration& configuration) {
  TTrialListener listener;
  if (!listener.listen(QHostAddress::LocalHost, 0))
    return {};  // no loopback to try on: the first player's handshake tells
  const quint16 port = listener.serverPort();
  std::thread client([port] {
    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // Its handshake may end before the server's: it waits for the server
    // to close.
    if (socket.waitForEncrypted(kTrialHandshakeMs))
      socket.waitForDisconnected(kTrialHandshakeMs);
    socket.abort();
  });
  std::string failure;
  if (listener.waitForNewConnection(kTrialHandshakeMs) && listener.Descriptor >= 0) {
    QSslSocket server;
    server.setSslConfiguration(configuration);
    if (server.setSocketDescriptor(listener.Descriptor)) {
      // A key that does not sign for the certificate fails at once, as the
      // socket makes its context.
      server.startServerEncryption();
      if (server.error() != QAbstractSocket::UnknownSocketError ||
          !server.waitForEncrypted(kTrialHandshakeMs))
        failure = server.errorString().toStdString();
    }
    server.abort();
  }
  client.join();
  return failure;
}

QSslKey ReadPrivateKey(const QByteArray& pem) {
  for (const QSsl::KeyAlgorithm algorithm : {QSsl::Rsa, QSsl::Ec, QSsl::Dsa}) {
    QSslKey key(pem, algorithm, QSsl::Pem, QSsl::PrivateKey);
    if (!key.isNull())
      return key;
  }
  return {};
}

}  // namespace

TResult<QSslConfiguration> LoadServerTls(const QString& certificateFile, const QString& keyFile) {
  if (!QSslSocket::supportsSsl())
    return TError{"TLS is not available: Qt Network finds no TLS backend (the system's OpenSSL)"};
  const TResult<QByteArray> certificateText = ReadWhole(certificateFile, "certificate");
  if (!certificateText)
    return certificateText.Error();
  const QList<QSslCertificate> chain = QSslCertificate::fromData(*certificateText, QSsl::Pem);
  if (chain.isEmpty() || chain.front().isNull())
    return TError{"The certificate file " + Quoted(certificateFile) +
                  " holds no PEM certificate (\"-----BEGIN CERTIFICATE-----\")"};
  const TResult<QByteArray> keyText = ReadWhole(keyFile, "key");
  if (!keyText)
    return keyText.Error();
  const QSslKey key = ReadPrivateKey(*keyText);
  if (key.isNull())
    return TError{"The key file " + Quoted(keyFile) +
                  " holds no private key the server can use (an RSA or EC key in PEM form, "
                  "without a pass phrase)"};
  QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
  configuration.setLocalCertificateChain(chain);
  configuration.setPrivateKey(key);
  // Players are not asked for certificates: members prove themselves inside.
  configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
  configuration.setProtocol(QSsl::TlsV1_2OrLater);
  if (std::string failure = TrialHandshake(configuration); !failure.empty()) {
    while (!failure.empty() && (failure.back() == ' ' || failure.back() == ':'))
      failure.pop_back();
    return TError{"The key in " + Quoted(keyFile) + " does not belong to the certificate in " +
                  Quoted(certificateFile) + ", or TLS fails with them (" + failure + ")"};
  }
  return configuration;
}

}  // namespace kronvel
