// "revert": on a running server through its control socket; on a stopped
// one in the map files of its data folder, holding the folder's lock.

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "CommandOptions.h"
#include "FolderLock.h"
#include "JournalCommand.h"
#include "RevertPlan.h"
#include "TControlSocket.h"
#include "TMapServer.h"
#include "map/MapFile.h"

namespace kronvel {
namespace {

constexpr const char* kUsage =
    "usage: kronvel-mapserver revert --data DIR --nick N --since TIME [--until TIME]\n";
// Bounds each wait for more bytes, not the whole answer: the two minutes begin again after every
// chunk that arrives.
constexpr int kAnswerTimeoutMs = 120'000;

// Writes nothing anywhere: the hub of a stopped server's maps only keeps
// what it stored.
class TStoredList : public TServerLink {
 public:
  // What RestoreCells stores is gathered here through Stored; RevertStopped turns it into journal
  // rows after the map files are written.
  std::vector<TStoredCells> Cells;
  // A stopped server has no connections, so a frame meant for one is dropped.
  void Send(TConnectionId, const TFrame&) override {}
  void Stored(const TStoredCells& cells) override { Cells.push_back(cells); }
};

// Checks the options in turn and returns the first problem found, so a request that comes out has
// a nick within the size bound and a span that does not run backwards.
TResult<TRevertRequest> RequestOf(const TCommandOptions& options) {
  TRevertRequest request;
  const std::optional<std::string> nick = options.Value("--nick");
  if (!nick || nick->empty() || nick->size() > kMaxControlNickBytes)
    return TError{"--nick N is required, at most " + std::to_string(kMaxControlNickBytes) +
                  " bytes"};
  request.Nick = *nick;
  const auto since = TimeOption(options, "--since");
  if (!since)
    return since.Error();
  // TimeOption has two layers: a failed result is a time that could not be used, while a good
  // result holding nothing means the option was not given.
  if (!*since)
    return TError{"--since TIME is required"};
  const auto until = TimeOption(options, "--until");
  if (!until)
    return until.Error();
  request.Since = **since;
  // Without --until the span has no end. RevertReport knows this same maximum and then leaves out
  // the "to" part.
  request.Until = until->value_or(std::numeric_limits<std::int64_t>::max());
  // Equal times pass, since both ends belong to the span: --since and --until at second 100 cover
  // the rows stored in second 100.
  if (request.Until < request.Since)
    return TError{"--until is before --since"};
  return request;
}

// Loops because send may take fewer bytes than it is given; `sent` marks where the next call goes
// on.
bool SendWhole(int socket, const std::vector<std::uint8_t>& bytes) {
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    // Without MSG_NOSIGNAL a server that closed its end would kill this program with SIGPIPE
    // instead of giving an error to report.
    const ssize_t wrote = ::send(socket, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (wrote < 0 && errno == EINTR)
      continue;
    if (wrote <= 0)
      return false;
    sent += static_cast<std::size_t>(wrote);
  }
  return true;
}

// Sends one request over a blocking socket and gathers bytes until a whole frame is there. A
// TError means that no usable answer came; a refusal by the server is an ordinary answer with Done
// false.
TResult<TControlAnswer> AskRunningServer(const std::string& folder, const TRevertRequest& request) {
  const std::string path = ControlSocketPath(folder);
  sockaddr_un address = {};
  address.sun_family = AF_UNIX;
  // Equality is refused too, to leave room for the ending zero that the copy below takes along: on
  // Linux sun_path has 108 bytes, so the longest path is 107.
  if (path.size() >= sizeof address.sun_path)
    return TError{"the control socket \"" + path + "\" has a path too long for a Unix socket"};
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket < 0 ||
      ::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
      !SendWhole(socket, BuildControlRequest(request))) {
    // Taken before close, which may overwrite errno.
    const std::string problem = std::strerror(errno);
    if (socket >= 0)
      ::close(socket);
    return TError{"its control socket \"" + path + "\" does not answer: " + problem};
  }
  std::vector<std::uint8_t> received;
  TControlFrame frame;
  // Each round parses the whole buffer from its start, so a frame may be split between chunks
  // anywhere.
  while (frame.State == TControlFrame::csNeedMore) {
    pollfd readable = {socket, POLLIN, 0};
    std::uint8_t chunk[4096];
    // A timeout or a failed poll becomes -1 and a closed connection gives 0. Either one ends the
    // loop with the frame still incomplete, which is reported below.
    const ssize_t got =
        ::poll(&readable, 1, kAnswerTimeoutMs) > 0 ? ::recv(socket, chunk, sizeof chunk, 0) : -1;
    if (got <= 0)
      break;
    received.insert(received.end(), chunk, chunk + got);
    frame = ReadControlFrame(received.data(), received.size(), kMaxControlAnswerBytes);
  }
  ::close(socket);
  if (frame.State != TControlFrame::csWhole)
    return TError{"the server's answer did not come whole"};
  // The first four bytes stand before the frame's content; Length counts the content alone.
  return ReadControlAnswer(received.data() + 4, frame.Length);
}

TStatus LoadMaps(TMapStore& store, const std::string& folder) {
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const std::string path =
        (std::filesystem::path(folder) / TMapServer::MapFileName(kind).toStdString()).string();
    std::error_code error;
    // A kind with no file is no failure: the store keeps for it what Create put there.
    if (!std::filesystem::exists(path, error))
      continue;
    if (TStatus loaded = LoadMapFile(store, kind, path); !loaded)
      return loaded;
  }
  return TStatus::Success();
}

// Needs the folder's lock held by the caller. The plan and the restore happen in memory; the
// changed map files are written next and the journal rows last, so a failure in planning or
// loading leaves the maps as they were.
int RevertStopped(const std::string& folder, const TRevertRequest& request, std::ostream& out,
                  std::ostream& errors) {
  // With `false` the journal is not created: a folder without one is an error here, not an empty
  // history.
  auto journal = TJournalDatabase::Open(JournalPath(folder), false);
  // A journal that did not open passes its error to the plan, and the plan passes its own to
  // `status`, so the single check below covers journal, plan and maps before any of them is used.
  const TResult<TRevertPlan> plan =
      journal ? PlanRevert(**journal, request) : TResult<TRevertPlan>(journal.Error());
  std::unique_ptr<TMapStore> store = TMapStore::Create();
  TStatus status = plan ? LoadMaps(*store, folder) : TStatus(plan.Error());
  if (!status) {
    errors << "kronvel-mapserver: " << status.Message() << '\n';
    return 1;
  }
  TStoredList stored;
  TMapServerHub hub(*store, stored);
  const TRestoreResult result = hub.RestoreCells(plan->Cells, RevertNick(request.Nick), "local");
  // The maps first: a journal that tells a revert the maps do not hold
  // would mislead the next one.
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    const std::string path =
        (std::filesystem::path(folder) / TMapServer::MapFileName(kind).toStdString()).string();
    // A kind in which no cell was changed keeps its file untouched.
    if (!hub.MapsChanged(kind))
      continue;
    if (TStatus written = WriteMapFile(*store, kind, path); !written) {
      errors << "kronvel-mapserver: " << written.Message() << '\n';
      return 1;
    }
  }
  std::vector<TJournalRow> rows;
  // All rows of one revert bear the same time, so a span of that one second covers them all.
  const std::int64_t now = std::time(nullptr);
  for (const TStoredCells& cells : stored.Cells) {
    // The leading 0 is a placeholder for the id: Insert does not bind it, and SQLite numbers the
    // row itself.
    for (const TStoredCell& cell : cells.Cells)
      rows.push_back({0, now, cells.Nick, cells.Writer, cells.Address, cell});
  }
  if (TStatus journaled = (*journal)->Insert(rows); !journaled) {
    errors << "kronvel-mapserver: the maps are reverted, but " << journaled.Message() << '\n';
    return 1;
  }
  out << RevertReport(request, *plan, result);
  return 0;
}

}  // namespace

// The folder's lock decides the way: taken means no server runs and the files are changed here,
// held by another means the request goes to that server. Returns 2 for wrong arguments, 1 for a
// revert that failed or was refused, 0 for one that was done.
int RunRevertCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors) {
  const auto options =
      ParseCommandOptions(arguments, {"--data", "--nick", "--since", "--until"}, {});
  if (!options || !options->Value("--data")) {
    errors << "kronvel-mapserver: " << (options ? "--data DIR is required" : options.Message())
           << '\n'
           << kUsage;
    return 2;
  }
  const auto request = RequestOf(*options);
  if (!request) {
    errors << "kronvel-mapserver: " << request.Message() << '\n' << kUsage;
    return 2;
  }
  const std::string folder = *options->Value("--data");
  TFolderLock::TTaken taken = TFolderLock::flFailed;
  std::string problem;
  // Held until this function returns, so that no server can take the folder while RevertStopped
  // rewrites its files.
  const std::unique_ptr<TFolderLock> lock = TFolderLock::Take(folder, taken, problem);
  if (taken == TFolderLock::flTaken)
    return RevertStopped(folder, *request, out, errors);
  if (taken == TFolderLock::flFailed) {
    errors << "kronvel-mapserver: " << problem << '\n';
    return 1;
  }
  const TResult<TControlAnswer> answer = AskRunningServer(folder, *request);
  if (!answer) {
    // Tells both reasons: why the lock was not had, and why the control socket did not help
    // either.
    errors << "kronvel-mapserver: " << problem << ", but " << answer.Message() << '\n';
    return 1;
  }
  (answer->Done ? out : errors) << answer->Text;
  return answer->Done ? 0 : 1;
}

}  // namespace kronvel
