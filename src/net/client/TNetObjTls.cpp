// The map server client's TLS: the socket of the choice in force, and trust
// on first use of the certificates that no public authority vouches for.

#include <QCryptographicHash>
#include <QSslCertificate>
#include <QSslSocket>
#include <QTimer>

#include "net/client/NetText.h"
#include "net/client/TNetObj.h"

namespace kronvel {
namespace {

constexpr TNetText kCertificateCaption{"MainForm.CertificateCaption", "Сертификат сервера карт"};
constexpr TNetText kCertificateQuestion{
    "MainForm.CertificateQuestion",
    "Сервер карт %1 предъявил сертификат, которого программа ещё не знает, с отпечатком SHA-256 "
    "%2. Доверять ему? Сверьте отпечаток с тем, что сообщил владелец сервера."};
constexpr TNetText kCertificateChanged{
    "MainForm.CertificateChanged",
    "Сертификат сервера карт %1 изменился: сохранён отпечаток SHA-256 %2, предъявлен %3. "
    "Соединение не установлено."};
constexpr TNetText kCertificateNotTrusted{"MainForm.CertificateNotTrusted",
                                          "сертификат сервера не принят"};

std::string FingerprintOf(const QSslCertificate& certificate) {
  if (certificate.isNull())
    return {};
  const QByteArray digest = certificate.digest(QCryptographicHash::Sha256);
  return FingerprintText(reinterpret_cast<const std::uint8_t*>(digest.constData()),
                         static_cast<std::size_t>(digest.size()));
}

}  // namespace

QTcpSocket* TNetObj::NewSocket() {
  QTcpSocket* socket = nullptr;
  if (UseTls) {
    auto* tls = new QSslSocket(this);
    connect(tls, &QSslSocket::encrypted, this, &TNetObj::SocketConnected);
    connect(tls, &QSslSocket::sslErrors, this, &TNetObj::CertificateErrors);
    socket = tls;
  } else {
    socket = new QTcpSocket(this);
    connect(socket, &QTcpSocket::connected, this, &TNetObj::SocketConnected);
  }
  connect(socket, &QTcpSocket::errorOccurred, this, &TNetObj::SocketError);
  connect(socket, &QTcpSocket::disconnected, this, &TNetObj::SocketDisconnected);
  connect(socket, &QTcpSocket::readyRead, this, &TNetObj::SocketRead);
  return socket;
}

void TNetObj::CertificateErrors(const QList<QSslError>& /*errors*/) {
  auto* socket = qobject_cast<QSslSocket*>(ClientSocket.data());
  if (!socket)
    return;
  // The certificate did not verify for the host name: what the player
  // trusted for the address decides.
  const std::string address = CurrentStatus.Address.toStdString();
  TCertificateOffer offer;
  offer.Offered = FingerprintOf(socket->peerCertificate());
  if (const auto stored = TrustedCertificates.find(address); stored != TrustedCertificates.end())
    offer.Stored = stored->second;
  const TCertificateVerdict verdict = DecideCertificate(offer);
  if (verdict == TCertificateVerdict::Take) {
    socket->ignoreSslErrors();
    return;
  }
  // Not ignored, the errors fail the handshake; its error tells the rest.
  CertificateProblem = TCertificateProblem{verdict, offer.Offered, offer.Stored.value_or("")};
}

void TNetObj::TakeCertificateProblem() {
  const TCertificateProblem problem = *CertificateProblem;
  CertificateProblem.reset();
  // No attempt follows by itself: the certificate would be the same.
  StopReconnecting();
  CloseSocket();
  const QString address = CurrentStatus.Address;
  if (problem.Verdict == TCertificateVerdict::Refuse) {
    const QString reason = Text(kCertificateChanged)
                               .arg(address, QString::fromStdString(problem.Stored),
                                    QString::fromStdString(problem.Offered));
    SetStatus(TServerStatus::ssFailed, reason);
    emit socketFailed(reason);
    Window.ShowNetError(Text(kCertificateCaption), reason);
    return;
  }
  // The question waits until the socket's signal has returned.
  QTimer::singleShot(0, this, [this, session = Session, offered = problem.Offered] {
    AskCertificateTrust(session, offered);
  });
}

void TNetObj::AskCertificateTrust(std::uint64_t session, const std::string& offered) {
  if (session != Session || !Wanted)
    return;
  const QString address = CurrentStatus.Address;
  const QString fingerprint = QString::fromStdString(offered);
  const bool trusted = Window.AskCertificateTrust(
      Text(kCertificateCaption), Text(kCertificateQuestion).arg(address, fingerprint));
  // Another request made while the question was open has the last word.
  if (session != Session || !Wanted)
    return;
  if (!trusted) {
    const QString reason = Text(kCertificateNotTrusted);
    SetStatus(TServerStatus::ssFailed, reason);
    emit socketFailed(reason);
    return;
  }
  TrustedCertificates[address.toStdString()] = offered;
  emit certificateTrusted(address, fingerprint);
  StartConnection(Port, Address);
}

}  // namespace kronvel
