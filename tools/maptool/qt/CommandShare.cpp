#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <iostream>
#include <map>

#include "MapBehind.h"
#include "MemberKeyFile.h"
#include "ServerConnection.h"
#include "TMapToolCommand.h"
#include "core/CodePage1251.h"
#include "net/CellUpload.h"
#include "net/TMemberFile.h"
#include "net/client/TNetObj.h"

namespace kronvel::maptool {
namespace {

// The client's own pace for the cells a server lacks: inside the 50 packets
// a second (bursts of 200) a server takes from a client, with room for the
// answers to its polls, however long the map.
constexpr int kCellsPerTick = TNetObj::kUploadCellsPerSecond * TNetObj::kUploadTickMs / 1000;
// On a terminal the sending is told every this many cells.
constexpr std::size_t kProgressCells = 400;

struct TToldCell {
  TMapPlace Place;
  TMapCell Cell;
};

// One connection as the player, and the server's maps as it last sent them.
class TShareSession final : public TNetObjWindow {
 public:
  explicit TShareSession(const TServerConnection& server) : Server(server) {
    Client.ShareCells = false;  // only the cells of the file go, paced here
    Client.WholeMaps = TWholeMapUse::Replace;
    QObject::connect(&Client, &TNetObj::wholeMapReceived, [this](int kind, int index, int) {
      ++RepliesOf[{kind, index}];
      Check();
    });
    QObject::connect(&Client, &TNetObj::statusChanged, [this] { TakeStatus(); });
    QObject::connect(&Client, &TNetObj::socketFailed, [this](const QString& reason) {
      Fail(Connected ? "the connection to " + Named() + " was lost: " + reason.toStdString()
                     : "cannot reach " + Named() + ": " + reason.toStdString());
    });
    Timeout.setSingleShot(true);
    QObject::connect(&Timeout, &QTimer::timeout, [this] { Fail(TimeoutReason); });
  }
  ~TShareSession() override { Client.DisconnectServer(); }

  // Runs the event loop until `done` holds; the reason it did not, or
  // empty. `awaited` names the answer a --timeout wait is for; empty: none.
  std::string Await(const std::function<bool()>& done, const std::string& awaited = {}) {
    Done = done;
    if (Failure.empty() && !Done()) {
      TimeoutReason = "no answer within " + std::to_string(Server.TimeoutSeconds) +
                      " seconds (waiting for " + awaited + ")";
      if (!awaited.empty())
        Timeout.start(Server.TimeoutSeconds * 1000);
      Loop.exec();
      Timeout.stop();
    }
    Done = nullptr;
    return Failure;
  }
  void Check() {
    if (Done && Done())
      Loop.quit();
  }
  void Fail(const std::string& reason) {
    if (Failure.empty())
      Failure = reason;
    Loop.quit();
  }
  int Replies(TMapKind kind, int index) const {
    const auto found = RepliesOf.find({kind, index});
    return found == RepliesOf.end() ? 0 : found->second;
  }
  // What a server with members granted, kept after the connection went.
  TServerStatus::TGrant Grant() const { return Granted; }
  std::string Named() const { return Server.Named(); }

 private:
  void ShowNetError(const QString&, const QString&) override {
    Fail("the server " + Named() + " closed the connection");
  }
  bool AskNetQuestion(const QString&, const QString&) override {
    Fail("the server " + Named() + " stopped");
    return false;
  }
  // Nobody is there to ask: a certificate is trusted with --tls-fingerprint.
  bool AskCertificateTrust(const QString&, const QString& text) override {
    Fail(text.toStdString() + " (give --tls-fingerprint to trust it)");
    return false;
  }
  void TakeStatus() {
    if (Client.Status().State == TServerStatus::ssConnected)
      Connected = true;
    if (Client.Status().Grant != TServerStatus::grNone)
      Granted = Client.Status().Grant;
    Check();
  }

  TServerConnection Server;
  QEventLoop Loop;
  QTimer Timeout;
  std::string TimeoutReason;
  std::function<bool()> Done;
  std::string Failure;
  bool Connected = false;
  TServerStatus::TGrant Granted = TServerStatus::grNone;
  std::map<std::pair<int, int>, int> RepliesOf;

 public:
  // Last, so that the client goes first.
  std::unique_ptr<TMapStore> ServerMaps = TMapStore::Create();
  TStoreDoor Door{*ServerMaps};
  TNetObj Client{Door, *this};
};

// Connects, says who the player is and waits for the map he is on and, from
// a server with members, for what it grants him.
std::string Join(TShareSession& session, const TServerConnection& server, TMapKind kind, int map) {
  ConnectClient(session.Client, server);
  const auto guest = [&] { return session.Grant() == TServerStatus::grGuest; };
  std::string failure =
      session.Await([&] { return session.Replies(kind, map) > 0 || guest(); }, "the map");
  if (guest())
    return {};
  if (!failure.empty())
    return failure;
  if (!session.Client.ServerTakesMapCells()) {
    return "the server " + session.Named() +
           " takes no single cells of a map (it knows only the earlier protocol)";
  }
  if (!session.Client.ServerHasMembers())
    return {};
  return session.Await([&] { return session.Grant() != TServerStatus::grNone; },
                       "what the server grants");
}

// Which of the cells the server holds now: it is asked for the map, and for
// the map behind it, whose reply comes after every cell of the first.
std::vector<bool> HeldNow(TShareSession& session, const std::vector<TToldCell>& cells,
                          TMapKind kind, int map, std::string& failure) {
  const int marker = MapBehind(kind, map);
  const int mapReplies = session.Replies(kind, map);
  const int markerReplies = session.Replies(kind, marker);
  session.Client.RequestMap(kind, map);
  session.Client.RequestMap(kind, marker);
  failure = session.Await(
      [&] {
        return session.Replies(kind, map) > mapReplies &&
               session.Replies(kind, marker) > markerReplies;
      },
      "the map");
  std::vector<bool> held;
  held.reserve(cells.size());
  for (const TToldCell& told : cells) {
    const TMapPlace& at = told.Place;
    held.push_back(HoldsAllItTells(
        session.ServerMaps->CellAt(at.Kind, at.Map, at.Level, at.X, at.Y), told.Cell));
  }
  return held;
}

std::string SendCells(TShareSession& session, const std::vector<TToldCell>& cells) {
  std::size_t next = 0;
  const bool progress = ::isatty(STDERR_FILENO) == 1;
  QTimer tick;
  tick.setInterval(TNetObj::kUploadTickMs);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    for (int sent = 0; sent < kCellsPerTick && next < cells.size(); ++sent, ++next) {
      const TToldCell& told = cells[next];
      const TMapPlace& at = told.Place;
      if (!session.Client.SendMapCell({at.Kind, at.Map, at.Level, at.X, at.Y, told.Cell})) {
        session.Fail("the connection to " + session.Named() + " was lost after " +
                     std::to_string(next) + " of " + std::to_string(cells.size()) +
                     " cells were sent");
        return;
      }
      if (progress && (next + 1) % kProgressCells == 0)
        std::cerr << "share: " << next + 1 << " of " << cells.size() << " cells sent\n";
    }
    session.Check();
  });
  tick.start();
  return session.Await([&] { return next == cells.size(); });
}

std::string NotMemberReason(const std::string& nick, const std::optional<std::string>& keyFile) {
  const std::string why = keyFile ? "the server did not take the key of " + *keyFile + " for \"" +
                                        nick + "\" (another member's key, or not a member here)"
                                  : "no --key-file was given";
  return "the server stored nothing: \"" + nick +
         "\" is not a member of this server, which keeps only its members' cells (" + why + ")";
}

std::string ReadNick(const TArguments& arguments, bool member) {
  const std::string nick = arguments.Text("--nick");
  if (member) {
    if (TStatus checked = CheckMemberNick(nick); !checked)
      throw TUsageError{"--nick: " + checked.Message()};
  } else if (nick.empty() || Utf8Length(nick) > kNetNickChars) {
    throw TUsageError{"--nick must have 1 to " + std::to_string(kNetNickChars) + " characters"};
  }
  return nick;
}

// The known cells of the map of FILE; none after printing the refusal.
std::optional<std::vector<TToldCell>> ReadFileCells(TMapKind kind, int map,
                                                    const std::string& path) {
  const auto store = LoadStore(kind, path);
  if (!store)
    return std::nullopt;
  std::vector<TToldCell> cells;
  for (const TMapPlace& at : KnownPlaces(*store, kind, map))
    cells.push_back({at, store->CellAt(at.Kind, at.Map, at.Level, at.X, at.Y)});
  if (cells.empty()) {
    Refuse(path + ": map " + std::to_string(map) + " of the kind knows no cell: nothing to share");
    return std::nullopt;
  }
  return cells;
}

int Share(const TServerConnection& server, const std::vector<TToldCell>& cells, TMapKind kind,
          int map, const std::string& nick, const std::optional<TMemberKey>& key,
          const std::optional<std::string>& keyFile) {
  const auto application = NetworkApplication();
  TShareSession session(server);
  session.Client.SetOwnNick(nick);
  session.Client.MemberKey = key;
  session.Door.Apply(TMapKindSelected{kind});
  session.Client.SelectMap(kind, map);
  std::string failure = Join(session, server, kind, map);
  if (session.Grant() == TServerStatus::grGuest)
    return Refuse("share: " + NotMemberReason(nick, keyFile));
  const std::vector<bool> heldBefore =
      failure.empty() ? HeldNow(session, cells, kind, map, failure) : std::vector<bool>{};
  if (!failure.empty())
    return Refuse("share: " + failure);
  std::vector<TToldCell> lacking;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (!heldBefore[i])
      lacking.push_back(cells[i]);
  }
  failure = SendCells(session, lacking);
  const std::vector<bool> heldAfter =
      failure.empty() ? HeldNow(session, lacking, kind, map, failure) : std::vector<bool>{};
  if (!failure.empty())
    return Refuse("share: " + failure);
  const auto stored = std::count(heldAfter.begin(), heldAfter.end(), true);
  std::cout << "known " << cells.size() << ", held already " << cells.size() - lacking.size()
            << ", sent " << lacking.size() << ", stored " << stored << '\n';
  return kExitOk;
}

int RunShare(const TArguments& arguments) {
  arguments.ExpectOperands(1);
  const TMapKind kind = arguments.Kind();
  const int map = arguments.Integer("--map");
  if (map < 0 || map >= TMapStore::MapCount(kind)) {
    throw TUsageError{"--map must be 0.." + std::to_string(TMapStore::MapCount(kind) - 1)};
  }
  const TServerConnection server = ReadServerConnection(arguments);
  const std::optional<std::string> keyFile = arguments.OptionalText("--key-file");
  const std::string nick = ReadNick(arguments, keyFile.has_value());
  // Every file is read and checked before the server is reached.
  std::optional<TMemberKey> key;
  if (keyFile) {
    TResult<TMemberKey> read = ReadMemberKeyFile(*keyFile);
    if (!read)
      return Refuse("share: " + read.Message());
    key = *read;
  }
  const auto cells = ReadFileCells(kind, map, arguments.Operand(0));
  if (!cells)
    return kExitRefused;
  return Share(server, *cells, kind, map, nick, key, keyFile);
}

// Its form is the tool's (QtCommands.cpp).
const TCommandRegistry::TQtRunner runner("share", RunShare);

}  // namespace
}  // namespace kronvel::maptool
