#include "net/client/TNetObj.h"

#include <QHostAddress>
#include <QSslSocket>
#include <QTimer>
#include <algorithm>

#include "core/CodePage1251.h"
#include "net/CellUpload.h"
#include "net/ClientPackets.h"
#include "net/Extensions.h"
#include "net/MapCellUpdate.h"
#include "net/client/NetText.h"
#include "settings/LanguageFiles.h"
#include "settings/ServerAddress.h"

namespace kronvel {
namespace {

constexpr TNetText kStopCaption{"MainForm.ServerStopCaption", "Завершение соединения с сервером"};
constexpr TNetText kCrashText{"MainForm.ServerCrashed",
                              "Внимание! Сервер был аварийно остановлен."};
constexpr TNetText kPlannedStopText{"MainForm.ServerStopped",
                                    "Внимание! Сервер был запланированно остановлен."};
constexpr TNetText kReconnectQuestion{"MainForm.ServerReconnect", "Повторить подключение?"};
// %1 takes the address and %2 the port, so a language file's own text needs both marks too.
constexpr TNetText kNotAnAddress{"MainForm.ServerNotAddress",
                                 "%1:%2 — не имя узла или IPv4-адрес и порт"};

// The record holds X and Y in one byte each: -5 becomes 0, 200 stays 200 and 300 keeps only its
// low byte, 44.
std::uint8_t LowByteOrZero(std::int32_t coordinate) {
  return coordinate < 0 ? 0 : static_cast<std::uint8_t>(coordinate & 0xFF);
}

bool SameMap(const TActiveMap& one, const TActiveMap& other) {
  return one.Kind == other.Kind && one.Index == other.Index;
}

}  // namespace

TNetObj::TNetObj(TMapDoor& maps, TNetObjWindow& window, QObject* parent)
    : QObject(parent), Maps(maps), Window(window) {
  OwnPlayer.NetAddress = "127.0.0.1";
  UploadTimer.setInterval(kUploadTickMs);
  connect(&UploadTimer, &QTimer::timeout, this, &TNetObj::SendUploads);
  connect(&ReconnectTimer, &QTimer::timeout, this, &TNetObj::ReconnectTick);
}

// The socket is a child of this object and outlives this destructor's body, so its signals are cut
// off here, before any slot could run on an object being torn down.
TNetObj::~TNetObj() {
  Wanted = false;
  if (ClientSocket)
    ClientSocket->disconnect(this);
}

void TNetObj::SetOwnNick(const std::string& nick) {
  OwnPlayer.NetNick = Utf8Prefix(nick, kNetNickChars);
}

void TNetObj::TakeSelectedMaps() {
  OwnPlayer.LabNo = static_cast<std::uint8_t>(Maps.Store().LabIndex);
  OwnPlayer.CastleNo = static_cast<std::uint8_t>(Maps.Store().CastleIndex);
  OwnPlayer.ForestNo = static_cast<std::uint8_t>(Maps.Store().ForestIndex);
}

bool TNetObj::ConnectServer(int port, const QString& address) {
  StopReconnecting();
  StartConnection(port, address);
  return true;
}

void TNetObj::StartConnection(int port, const QString& address) {
  // Each TLS attempt has a socket of its own, so that no errors ignored for
  // one server's certificate carry over to the next; a plain socket goes
  // when TLS is chosen.
  if (ClientSocket && (UseTls || qobject_cast<QSslSocket*>(ClientSocket.data()) != nullptr))
    CloseSocket();
  if (!ClientSocket)
    ClientSocket = NewSocket();
  Port = port;
  Address = address;
  // A request over one still standing starts afresh, silently.
  Wanted = false;
  if (ClientSocket->state() != QAbstractSocket::UnconnectedState)
    ClientSocket->abort();
  ++Session;
  ForgetServer();
  Established = false;
  CertificateProblem.reset();
  Wanted = true;
  CurrentStatus.Address = QStringLiteral("%1:%2").arg(address).arg(port);
  if (!IsServerAddress(address.toStdString()) || port < 1 || port > 65535) {
    // Like any failed attempt: the client waits, unconnected, for the next request.
    const QString reason = Text(kNotAnAddress).arg(address).arg(port);
    SetStatus(TServerStatus::ssFailed, reason);
    emit socketFailed(reason);
    return;
  }
  SetStatus(TServerStatus::ssConnecting);
  // A host name is looked up without blocking; a name that finds no address
  // fails like a refused attempt, with the socket's reason. Only IPv4: the
  // player's record carries the address the connection leaves from as at
  // most 15 characters.
  if (auto* tls = qobject_cast<QSslSocket*>(ClientSocket.data())) {
    // The certificate is checked for the host name as entered.
    tls->connectToHostEncrypted(address, static_cast<quint16>(port), QIODevice::ReadWrite,
                                QAbstractSocket::IPv4Protocol);
    return;
  }
  ClientSocket->connectToHost(address, static_cast<quint16>(port), QIODevice::ReadWrite,
                              QAbstractSocket::IPv4Protocol);
}

void TNetObj::DisconnectServer() {
  StopReconnecting();
  if (!NetPlayers.empty()) {
    NetPlayers.clear();
    emit playersChanged();
  }
  if (!Wanted)
    return;
  Wanted = false;
  SetStatus(TServerStatus::ssNotSet);
  CloseSocket();
}

void TNetObj::CloseSocket() {
  ++Session;
  ForgetServer();
  Established = false;
  if (!ClientSocket)
    return;
  QTcpSocket* socket = ClientSocket;
  ClientSocket = nullptr;
  socket->disconnect(this);
  socket->abort();
  // This may run inside one of the socket's own signals.
  socket->deleteLater();
}

void TNetObj::PlanReconnect(int wait) {
  ReconnectWait = std::min(wait, kLastReconnectWait);
  ReconnectLeft = ReconnectWait;
  ReconnectTimer.start(ReconnectSecondMs);
  SetStatus(TServerStatus::ssLost, CurrentStatus.Reason);
}

void TNetObj::ReconnectTick() {
  if (--ReconnectLeft > 0) {
    SetStatus(CurrentStatus.State, CurrentStatus.Reason);
    return;
  }
  ReconnectTimer.stop();
  StartConnection(Port, Address);
}

void TNetObj::StopReconnecting() {
  ReconnectTimer.stop();
  ReconnectWait = 0;
  ReconnectLeft = 0;
}

void TNetObj::SetStatus(TServerStatus::TState state, const QString& reason) {
  TServerStatus status = CurrentStatus;
  status.State = state;
  status.Reason = reason;
  status.Players = static_cast<int>(NetPlayers.size());
  status.ReconnectSeconds = ReconnectTimer.isActive() ? ReconnectLeft : 0;
  if (status == CurrentStatus)
    return;
  CurrentStatus = status;
  emit statusChanged();
}

void TNetObj::ForgetServer() {
  Receive.Clear();
  MapOnScreenAsked.reset();
  ServerExtensions = 0;
  ToldExtensions = false;
  CurrentStatus.Grant = TServerStatus::grNone;
  Uploads.clear();
  UploadTimer.stop();
}

bool TNetObj::ServerTakesMapCells() const {
  return IsConnected() && (ServerExtensions & exMapCells) != 0;
}

bool TNetObj::ServerHasMembers() const {
  return IsConnected() && (ServerExtensions & exMembers) != 0;
}

bool TNetObj::IsConnected() const {
  return ClientSocket && Established && ClientSocket->state() == QAbstractSocket::ConnectedState;
}

bool TNetObj::Write(const std::uint8_t* data, std::size_t size) {
  if (!IsConnected())
    return false;
  const auto length = static_cast<qint64>(size);
  return ClientSocket->write(reinterpret_cast<const char*>(data), length) == length;
}

void TNetObj::RequestMap(TMapKind kind, int index) {
  std::uint8_t body[kMapRequestBytes];
  WriteMapRequest(body, MapRequestFor(kind, index));
  SendPacket(this, ptGetAllMap, body, sizeof body);
  const TActiveMap asked{kind, index};
  // Before the server's first question MapOnScreenAsked is empty and stays so, which means that
  // question still brings its own request for the map on screen.
  if (MapOnScreenAsked && IsConnected() && SameMap(asked, Maps.Store().ActiveMap()))
    MapOnScreenAsked = asked;
}

void TNetObj::SelectMap(TMapKind kind, int index) {
  const auto number = static_cast<std::uint8_t>(index);
  switch (kind) {
    case mkLabyrinth:
      OwnPlayer.LabNo = number;
      break;
    case mkCastle:
      OwnPlayer.CastleNo = number;
      break;
    case mkForest:
      OwnPlayer.ForestNo = number;
      break;
  }
  // The selection is applied before the request, because RequestMap compares the map asked for
  // with the store's active one.
  Maps.Apply(TMapIndexSelected{kind, index});
  RequestMap(kind, index);
}

void TNetObj::ShareCell(int level, int x, int y) {
  if (Maps.Store().MapKind != mkLabyrinth) {
    ShareMapCell(Maps.Store().MapKind, level, x, y);
    return;
  }
  if (!ShareCells || !IsConnected() || Maps.Store().MapKind != mkLabyrinth ||
      !TMapStore::InBounds(mkLabyrinth, level, x, y)) {
    return;
  }
  // The cell's level and position travel in the player's record, so the record is moved to the
  // cell before the body is built.
  OwnPlayer.Level = level;
  OwnPlayer.X = static_cast<std::uint8_t>(x);
  OwnPlayer.Y = static_cast<std::uint8_t>(y);
  OwnPlayer.Kind = mkLabyrinth;
  OwnPlayer.LabNo = static_cast<std::uint8_t>(Maps.Store().LabIndex);
  const std::vector<std::uint8_t> body = BuildUpdateCellBody(
      OwnPlayer, Maps.Store().CellAt(mkLabyrinth, Maps.Store().LabIndex, level, x, y));
  SendPacket(this, ptUpdateCell, body.data(), body.size());
}

void TNetObj::ShareMapCell(TMapKind kind, int level, int x, int y) {
  if (kind == mkForest)
    level = 0;
  if (!ShareCells || !ServerTakesMapCells() || !TMapStore::InBounds(kind, level, x, y))
    return;
  TMapCellUpdate update;
  update.Kind = kind;
  update.Index = Maps.Store().SelectedIndex(kind);
  update.Level = level;
  update.X = x;
  update.Y = y;
  update.Cell = Maps.Store().CellAt(kind, update.Index, level, x, y);
  SendMapCell(update);
}

bool TNetObj::SendMapCell(const TMapCellUpdate& update) {
  if (!ServerTakesMapCells())
    return false;
  const std::vector<std::uint8_t> body = BuildMapCellUpdateBody(update);
  SendPacket(this, ptUpdateMapCell, body.data(), body.size());
  return IsConnected();
}

// Position, kind and map numbers are read afresh from the store, replacing what ShareCell may have
// left in the record. The nick and address stay as they were set.
void TNetObj::SendOwnPlayer() {
  OwnPlayer.Level = Maps.Store().PlayerLevel;
  OwnPlayer.X = LowByteOrZero(Maps.Store().PlayerX);
  OwnPlayer.Y = LowByteOrZero(Maps.Store().PlayerY);
  OwnPlayer.Kind = Maps.Store().MapKind;
  TakeSelectedMaps();
  std::uint8_t body[kNetPlayerBytes];
  WriteNetPlayer(body, OwnPlayer);
  SendPacket(this, ptPlayerInfo, body, sizeof body);
}

// The active map is read after the pause, so if the player switched maps meanwhile, the one now on
// screen is requested.
void TNetObj::RequestActiveMap(std::uint64_t session) {
  if (session != Session)
    return;
  const TActiveMap active = Maps.Store().ActiveMap();
  RequestMap(active.Kind, active.Index);
}

void TNetObj::AnswerPlayerInfo() {
  SendOwnPlayer();
  // The server asks every few seconds; the map is asked for only when the
  // server has not been asked for the map on screen yet.
  const TActiveMap onScreen = Maps.Store().ActiveMap();
  if (MapOnScreenAsked && SameMap(*MapOnScreenAsked, onScreen))
    return;
  // Noted before the pause starts, so a second question within those 500 ms about the same map
  // starts no second timer.
  MapOnScreenAsked = onScreen;
  // The server sees the same pause as after a blocking wait; the window stays
  // live meanwhile.
  QTimer::singleShot(kMapRequestDelayMs, this,
                     [this, session = Session] { RequestActiveMap(session); });
}

TFrameVerdict TNetObj::DispatchPacket(const std::uint8_t* payload, std::size_t size) {
  if (TakeMemberPacket(payload, size))
    return TFrameVerdict::Taken;
  const TServerPacketResult result = HandleServerPacket(Maps, NetPlayers, payload, size, WholeMaps);
  if (result.PlayersChanged) {
    emit playersChanged();
    SetStatus(CurrentStatus.State, CurrentStatus.Reason);
  }
  if (result.ServerExtensions)
    TakeServerExtensions(*result.ServerExtensions);
  if (result.WholeMap && result.WholeMap->Reply) {
    QueueUploads(*result.WholeMap->Reply, payload, size);
    emit wholeMapReceived(result.WholeMap->Reply->Kind, result.WholeMap->Reply->Index,
                          result.WholeMap->LevelsStored);
  }
  switch (result.Action) {
    case TClientAction::AnswerPlayerInfo:
      AnswerPlayerInfo();
      break;
    case TClientAction::ServerShutdown:
      HandleServerShutdown();
      return TFrameVerdict::Stop;
    case TClientAction::None:
      break;
  }
  return result.Verdict;
}

void TNetObj::TakeServerExtensions(std::uint32_t features) {
  ServerExtensions = features;
  if (ToldExtensions)
    return;
  ToldExtensions = true;
  // Membership is told only to a server that has members.
  const std::vector<std::uint8_t> body =
      BuildExtensionsBody(kOwnExtensions | (features & exMembers));
  SendPacket(this, ptExtensions, body.data(), body.size());
}

bool TNetObj::TakeMemberPacket(const std::uint8_t* payload, std::size_t size) {
  const auto packet = ReadPacket(payload, size);
  if (!packet || (ServerExtensions & exMembers) == 0)
    return false;
  if (packet->Type == ptMemberChallenge && packet->BodySize == kChallengeBytes) {
    AnswerChallenge(packet->Body);
    return true;
  }
  if (packet->Type == ptMemberGrant && packet->BodySize == kMemberGrantBytes) {
    switch (static_cast<TGrant>(packet->Body[0])) {
      case TGrant::Member:
        CurrentStatus.Grant = TServerStatus::grMember;
        break;
      case TGrant::GuestWrites:
        CurrentStatus.Grant = TServerStatus::grGuestWrites;
        break;
      default:
        CurrentStatus.Grant = TServerStatus::grGuest;
        break;
    }
    emit statusChanged();
    return true;
  }
  return false;
}

void TNetObj::AnswerChallenge(const std::uint8_t* challengeBytes) {
  TChallenge challenge;
  std::copy(challengeBytes, challengeBytes + kChallengeBytes, challenge.begin());
  // The nick as the server reads it from the packet: cut to its field.
  TMemberProofPacket answer;
  answer.Nick = OwnPlayer.NetNick;
  const std::vector<std::uint8_t> named = BuildMemberProofBody(answer);
  answer.Nick = ReadMemberProofBody(named.data(), named.size())->Nick;
  // Without a key the answer proves nothing, and the server says so.
  if (MemberKey) {
    answer.Proof = MakeProof(ProofKeyOf(*MemberKey), challenge, answer.Nick,
                             CurrentStatus.Address.toStdString());
  }
  const std::vector<std::uint8_t> body = BuildMemberProofBody(answer);
  SendPacket(this, ptMemberProof, body.data(), body.size());
}

void TNetObj::QueueUploads(const TMapRequest& reply, const std::uint8_t* payload,
                           std::size_t size) {
  if (!ShareCells || !ServerTakesMapCells())
    return;
  const auto packet = ReadPacket(payload, size);
  const std::vector<TMapPlace> lacking =
      CellsTheServerLacks(Maps.Store(), packet->Body, packet->BodySize);
  std::erase_if(Uploads, [&](const TMapPlace& place) {
    return place.Kind == reply.Kind && place.Map == reply.Index;
  });
  Uploads.insert(Uploads.end(), lacking.begin(), lacking.end());
  if (!Uploads.empty() && !UploadTimer.isActive())
    UploadTimer.start();
}

void TNetObj::SendUploads() {
  if (!ShareCells || !ServerTakesMapCells())
    Uploads.clear();
  for (int sent = 0; sent < kUploadCellsPerSecond * kUploadTickMs / 1000 && !Uploads.empty();
       ++sent) {
    const TMapPlace place = Uploads.front();
    Uploads.pop_front();
    TMapCellUpdate update{place.Kind, place.Map, place.Level, place.X, place.Y, {}};
    update.Cell = Maps.Store().CellAt(place.Kind, place.Map, place.Level, place.X, place.Y);
    SendMapCell(update);
  }
  if (Uploads.empty())
    UploadTimer.stop();
}

void TNetObj::HandleServerShutdown() {
  DisconnectServer();
  SetStatus(TServerStatus::ssLost, Text(kPlannedStopText));
  const QString text = Text(kPlannedStopText) + QChar(13) + Text(kReconnectQuestion);
  if (!Window.AskNetQuestion(Text(kStopCaption), text))
    return;
  ConnectServer(Port, Address);
  // The server may take a while to come back: the attempts go on.
  ReconnectWait = kFirstReconnectWait;
}

void TNetObj::SocketConnected() {
  Established = true;
  OwnPlayer.NetAddress = ClientSocket->localAddress().toString().left(15).toStdString();
  ClientSocket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
  ReconnectWait = 0;
  SetStatus(TServerStatus::ssConnected);
}

void TNetObj::SocketRead() {
  // The bytes are a local copy, so they stay valid if a packet handler gives up the socket. The
  // same possibility is why ClientSocket is tested again after the loop.
  const QByteArray bytes = ClientSocket->readAll();
  const TReceiveStatus status =
      ReceiveFrames(Receive, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                    static_cast<std::size_t>(bytes.size()),
                    [this](const std::uint8_t* payload, std::size_t size) {
                      return DispatchPacket(payload, size);
                    });
  // A frame larger than any packet: the stream cannot be trusted any more.
  // Closing it counts as a lost connection.
  if (status == TReceiveStatus::Oversized && ClientSocket)
    ClientSocket->abort();
}

void TNetObj::SocketDisconnected() {
  Receive.Clear();
  // A TLS attempt whose handshake failed: its error told it.
  if (!Wanted || !Established)
    return;
  // The players and the socket go; the connection stays wanted, and is
  // tried again after a pause. The loss itself is told once.
  const QString reason = ClientSocket ? ClientSocket->errorString() : QString();
  if (!NetPlayers.empty()) {
    NetPlayers.clear();
    emit playersChanged();
  }
  CloseSocket();
  SetStatus(TServerStatus::ssLost, reason);
  PlanReconnect(kFirstReconnectWait);
  Window.ShowNetError(Text(kStopCaption), Text(kCrashText));
}

void TNetObj::SocketError(QAbstractSocket::SocketError /*error*/) {
  if (!ClientSocket)
    return;
  if (CertificateProblem) {
    TakeCertificateProblem();
    return;
  }
  // A first attempt that fails leaves the client waiting, told as failed;
  // one made while reconnecting after a loss waits twice as long for the
  // next. A failure of a standing connection is followed by the lost
  // connection itself.
  if (CurrentStatus.State == TServerStatus::ssConnecting) {
    if (ReconnectWait > 0) {
      SetStatus(TServerStatus::ssLost, ClientSocket->errorString());
      PlanReconnect(2 * ReconnectWait);
    } else {
      SetStatus(TServerStatus::ssFailed, ClientSocket->errorString());
    }
  }
  emit socketFailed(ClientSocket->errorString());
}

}  // namespace kronvel
