#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslError>
#include <QString>
#include <QTcpSocket>
#include <QTimer>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "map/TMapCellUpdate.h"
#include "map/TMapDoor.h"
#include "net/CertificateTrust.h"
#include "net/Framing.h"
#include "net/MapPackets.h"
#include "net/MemberProof.h"
#include "net/NetUtils.h"
#include "net/client/TNetObjWindow.h"
#include "net/client/TServerStatus.h"

namespace kronvel {

// The map server client: one TCP connection on the user-interface thread,
// which tells the server who the player is, asks for whole maps and puts
// what the server sends into the map store.
class TNetObj : public QObject, private TPacketSocket {
  Q_OBJECT

 public:
  static constexpr int kDefaultPort = 55550;
  // The pause between answering the server's player request and asking for
  // the map on screen.
  static constexpr int kMapRequestDelayMs = 500;
  // After a whole-map reply the cells the server's map lacks go to a server
  // that takes ptUpdateMapCell at this pace, one a packet, well inside the
  // 50 packets a second a server takes from a client.
  static constexpr int kUploadCellsPerSecond = 40;
  static constexpr int kUploadTickMs = 100;
  // After a lost connection the client tries again by itself: first after
  // this many seconds, then after twice the wait before, up to the last.
  static constexpr int kFirstReconnectWait = 1;
  static constexpr int kLastReconnectWait = 60;

  TNetObj(TMapDoor& maps, TNetObjWindow& window, QObject* parent = nullptr);
  ~TNetObj() override;

  // Setups/ShareCells: send the cells the page reader writes, and after a
  // whole-map reply those the server lacks.
  bool ShareCells = true;
  // How whole-map replies reach the store: merged into what it knows, or
  // stored as the server sent them (a fetch into a blank store).
  TWholeMapUse WholeMaps = TWholeMapUse::Merge;
  // Setups/UseTls: the next connection speaks TLS. A certificate a public
  // authority signed for the host name is taken; any other must have the
  // fingerprint trusted for the address, and at the first connection to an
  // address the player is asked (trust on first use).
  bool UseTls = false;
  // The SHA-256 fingerprints the player trusted, by "host:port".
  std::map<std::string, std::string> TrustedCertificates;

  // The record sent as this player; NetNick is set once at start-up.
  TNetPlayer OwnPlayer;
  // The member key of Setups: with it the client proves to a server with
  // members that the player is one; without it he is a guest there.
  std::optional<TMemberKey> MemberKey;

  // The other players the server reported.
  std::vector<TNetPlayer> NetPlayers;

  // The length of a second of the reconnect waits, in milliseconds.
  int ReconnectSecondMs = 1000;

  // Port and address of the last connection request, kept for reconnecting.
  int Port = kDefaultPort;
  QString Address = QStringLiteral("127.0.0.1");

  void SetOwnNick(const std::string& nick);
  // The own record's LabNo, CastleNo and ForestNo from the store's selection.
  void TakeSelectedMaps();

  // Starts a connection to a host name, looked up without blocking, or a
  // dotted IPv4 address. Anything else, or a port outside 1..65535, is
  // told as a lost connection at once.
  bool ConnectServer(int port, const QString& address);
  // Ends the requested connection, if any, silently, and forgets the
  // players the server reported; no reconnect follows.
  void DisconnectServer();
  bool ConnectWanted() const { return Wanted; }
  bool IsConnected() const override;
  // The server of this connection told it takes ptUpdateMapCell; until it
  // does, the client sends only the packets of types 0..10.
  bool ServerTakesMapCells() const;
  // The server of this connection told it has members: it grants what the
  // player may do once he has answered its challenge.
  bool ServerHasMembers() const;
  // Not set, connecting, connected with the players listed, or lost.
  const TServerStatus& Status() const { return CurrentStatus; }

  // ptGetAllMap for one map. The server's question who the player is brings
  // a request for the map on screen the first time it is asked in a
  // connection, and later only when another map is on screen than was last
  // asked for; a request made here for the map on screen counts as asked.
  void RequestMap(TMapKind kind, int index);
  // A map selection box changed: the selection, the own record, the request.
  void SelectMap(TMapKind kind, int index);
  // The page reader wrote a cell of the active map: share it when wanted
  // (a labyrinth cell as ptUpdateCell, any other as ptUpdateMapCell).
  void ShareCell(int level, int x, int y);
  // A castle or forest cell of the selected map, as ptUpdateMapCell, to a
  // server that takes it.
  void ShareMapCell(TMapKind kind, int level, int x, int y);
  // One cell of any map as ptUpdateMapCell, whatever ShareCells says; false
  // when the connection does not stand or its server does not take them.
  bool SendMapCell(const TMapCellUpdate& update);

  // Cells still to be sent to the server after a whole-map reply.
  std::size_t UploadsPending() const { return Uploads.size(); }

  // The packet handler of the receive state.
  TFrameVerdict DispatchPacket(const std::uint8_t* payload, std::size_t size);

 signals:
  // A whole-map reply was stored (fully or as far as it went).
  void wholeMapReceived(int kind, int index, int levelsStored);
  void playersChanged();
  // A connection attempt or the connection failed (the client stays as it is).
  void socketFailed(const QString& reason);
  // Status() changed.
  void statusChanged();
  // The player trusted the certificate of a server address: to be kept.
  void certificateTrusted(const QString& address, const QString& fingerprint);

 private slots:
  void SocketConnected();
  void SocketRead();
  void SocketDisconnected();
  void SocketError(QAbstractSocket::SocketError error);
  void CertificateErrors(const QList<QSslError>& errors);

 private:
  // The attempt itself, for a request of the user and a reconnect alike.
  void StartConnection(int port, const QString& address);
  // Ends the socket of the connection, keeping what is wanted.
  void CloseSocket();
  // Waits `wait` seconds, then tries again; StopReconnecting ends the wait
  // and the back-off.
  void PlanReconnect(int wait);
  void ReconnectTick();
  void StopReconnecting();
  void RequestActiveMap(std::uint64_t session);
  void AnswerPlayerInfo();
  bool Write(const std::uint8_t* data, std::size_t size) override;
  void SendOwnPlayer();
  void HandleServerShutdown();
  void TakeServerExtensions(std::uint32_t features);
  // The challenge and the grant of a server with members; false for any
  // other packet.
  bool TakeMemberPacket(const std::uint8_t* payload, std::size_t size);
  void AnswerChallenge(const std::uint8_t* challenge);
  // The cells of the replied map the server lacks join the upload, in place
  // of those of the same map still waiting.
  void QueueUploads(const TMapRequest& reply, const std::uint8_t* payload, std::size_t size);
  void SendUploads();
  // What the client knows of the server of one connection, forgotten with it.
  void ForgetServer();
  void SetStatus(TServerStatus::TState state, const QString& reason = {});
  // A socket for the choice of UseTls, its signals connected.
  QTcpSocket* NewSocket();
  // The handshake failed on a certificate not trusted: the refusal is told,
  // or the player asked.
  void TakeCertificateProblem();
  void AskCertificateTrust(std::uint64_t session, const std::string& offered);

  TMapDoor& Maps;
  TNetObjWindow& Window;
  QPointer<QTcpSocket> ClientSocket;
  TReceiveState Receive;
  // Counts connections, so that a pause begun on one ends in nothing on the next.
  std::uint64_t Session = 0;
  // The map on screen as last asked for in this connection; none until the
  // server first asks who the player is.
  std::optional<TActiveMap> MapOnScreenAsked;
  std::uint32_t ServerExtensions = 0;  // what the server told it takes
  bool ToldExtensions = false;         // the own ones, told in answer
  std::deque<TMapPlace> Uploads;
  QTimer UploadTimer;
  bool Wanted = false;
  TServerStatus CurrentStatus;
  QTimer ReconnectTimer;
  // The wait of the back-off in force, in seconds: a failed attempt is
  // followed by one twice as long. 0: a failed attempt is left as it is.
  int ReconnectWait = 0;
  int ReconnectLeft = 0;  // seconds until the next attempt
  // The connection was made (for TLS: its handshake done); until then a
  // closing is a failed attempt, not a lost connection.
  bool Established = false;
  // A certificate of the attempt that was not taken.
  struct TCertificateProblem {
    TCertificateVerdict Verdict = TCertificateVerdict::Refuse;
    std::string Offered;
    std::string Stored;
  };
  std::optional<TCertificateProblem> CertificateProblem;
};

}  // namespace kronvel
