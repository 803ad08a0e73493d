/*
 * Serves the game over HTTP: a cookie names the session, the game state is changed or copied for
 * it, and the answer is a page, a picture, a redirect or a short text. The routes are set up in
 * the constructor, before Start binds the port and gives the accept loop a thread of its own.
 * Handlers run on the library's workers and share the game state, which does its own locking.
 * Since they hold a pointer to this object, the destructor stops the loop and joins its thread
 * first.
 */
#include "demogame/TDemoServer.h"

#include <httplib.h>

#include <sys/socket.h>

#include <chrono>
#include <functional>
#include <optional>

#include "demogame/DemoForm.h"
#include "demogame/DemoPages.h"
#include "demogame/DemoPictures.h"

namespace kronvel::demogame {
namespace {

constexpr const char* kHtml = "text/html; charset=utf-8";

// Every connection holds a worker while a request is read; a client that
// trickles its request, or keeps a connection open and silent, holds one
// for at most a few seconds per byte, and there are enough workers that a
// hundred such clients leave room for the players.
constexpr std::size_t kWorkers = 160;
constexpr time_t kReadTimeoutSeconds = 2;
constexpr time_t kWriteTimeoutSeconds = 5;
constexpr time_t kKeepAliveSeconds = 2;
constexpr std::size_t kKeepAliveRequests = 100;
constexpr std::size_t kMaxBodyBytes = 64 * 1024;  // forms of a few fields
// Connections that arrive together wait for the accepting thread here
// rather than retry after a second.
constexpr int kListenBacklog = 512;

// The library listens with a short queue of its own; the queue of the bound
// socket is made longer before it accepts.
class TListeningServer : public httplib::Server {
 public:
  bool LengthenQueue() { return ::listen(svr_sock_, kListenBacklog) == 0; }
};

void SendHtml(httplib::Response& response, const std::string& html, int status = 200) {
  response.status = status;
  response.set_header("Cache-Control", "no-store");
  response.set_content(html, kHtml);
}

void Redirect(httplib::Response& response, const std::string& address) {
  // Status 303 makes the browser fetch the address with GET even after a POST, so reloading the
  // page does not send the login form again.
  response.status = 303;
  response.set_header("Location", address);
  response.set_header("Cache-Control", "no-store");
}

std::optional<int> FieldNumber(const std::map<std::string, std::string>& fields,
                               const std::string& name) {
  const auto found = fields.find(name);
  if (found == fields.end())
    return std::nullopt;
  return ParseWholeNumber(found->second);
}

}  // namespace

TDemoServer::TDemoServer(const TDemoWorld& world)
    : World(world), GameState(world), Server(std::make_unique<TListeningServer>()) {
  // The library creates the pool when it begins to listen and then owns it, so this must be set
  // before Start.
  Server->new_task_queue = [] { return new httplib::ThreadPool(kWorkers); };
  Server->set_read_timeout(kReadTimeoutSeconds, 0);
  Server->set_write_timeout(kWriteTimeoutSeconds, 0);
  Server->set_keep_alive_timeout(kKeepAliveSeconds);
  Server->set_keep_alive_max_count(kKeepAliveRequests);
  Server->set_payload_max_length(kMaxBodyBytes);
  AddRoutes();
}

TDemoServer::~TDemoServer() {
  Stop();
}

TResult<int> TDemoServer::Start(int port) {
  if (port < 0 || port > 65535)
    return TError{"The port must be 0..65535."};
  // Binding happens on the caller's thread, so a port already in use comes back as an error
  // instead of being lost on the worker.
  if (port == 0) {
    port = Server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
      return TError{"No free port on 127.0.0.1."};
  } else if (!Server->bind_to_port("127.0.0.1", port)) {
    return TError{"Cannot listen on 127.0.0.1:" + std::to_string(port) + "."};
  }
  static_cast<TListeningServer&>(*Server).LengthenQueue();
  // Assigning to a thread that is still joinable ends the program, so a second Start needs a Stop
  // before it.
  Worker = std::thread([this] { Server->listen_after_bind(); });
  // Wait until the loop runs, so that a Stop right after Start ends it.
  for (int wait = 0; wait < 5000 && !Server->is_running(); ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return port;
}

// Repeated calls are fine, as when the destructor follows an explicit Stop, because Wait joins
// only a joinable thread. A handler must not call this: the join waits for the loop, and the loop
// for its workers.
void TDemoServer::Stop() {
  Server->stop();
  Wait();
}

void TDemoServer::Wait() {
  if (Worker.joinable())
    Worker.join();
}

std::string TDemoServer::SessionOf(const httplib::Request& request) const {
  return CookieValue(request.get_header_value("Cookie"), kSessionCookie);
}

void TDemoServer::AddRoutes() {
  Server->Get(Address::kStart, [](const httplib::Request&, httplib::Response& response) {
    SendHtml(response, StartPage(""));
  });
  Server->Post(Address::kLogin,
               [this](const httplib::Request& request, httplib::Response& response) {
                 HandleLogin(request, response);
               });
  Server->Post(Address::kAction,
               [this](const httplib::Request& request, httplib::Response& response) {
                 HandleAction(request, response);
               });
  // The group is the name below the folder: "/img/cells/trap_01.jpg" gives "cells/trap_01.jpg".
  // The bare folder address does not match, as the group needs at least one character.
  Server->Get(std::string(Address::kPictures) + "(.+)",
              [](const httplib::Request& request, httplib::Response& response) {
                const std::optional<std::string> picture = PictureSvg(request.matches[1].str());
                if (!picture) {
                  response.status = 404;
                  return;
                }
                // Unlike the pages, a picture depends on its name alone, so the browser may keep
                // it for an hour.
                response.set_header("Cache-Control", "max-age=3600");
                response.set_content(*picture, "image/svg+xml");
              });
  AddFrameRoutes();
}

void TDemoServer::AddFrameRoutes() {
  using TPage = std::function<std::string(const TPlayerView&, const httplib::Request&)>;
  // The handler keeps its own copy of page, so it outlives this local lambda. View returns a copy
  // of the player's state, so the page is built without the game's lock held. Each frame request
  // counts as a view.
  auto frame = [this](const char* address, TPage page) {
    Server->Get(address,
                [this, page](const httplib::Request& request, httplib::Response& response) {
                  const std::optional<TPlayerView> view = GameState.View(SessionOf(request));
                  if (!view) {
                    SendHtml(response, NoSessionPage(), 403);
                    return;
                  }
                  SendHtml(response, page(*view, request));
                });
  };
  frame(Address::kLoc,
        [](const TPlayerView& view, const httplib::Request&) { return LocFrameset(view); });
  frame(Address::kChat,
        [](const TPlayerView& view, const httplib::Request&) { return ChatPage(view); });
  frame(Address::kMazeRef,
        [](const TPlayerView&, const httplib::Request&) { return GameRefPage(); });
  frame(Address::kTownRef,
        [](const TPlayerView&, const httplib::Request&) { return GameRefPage(); });
  frame(Address::kNoCombat, [this](const TPlayerView& view, const httplib::Request&) {
    return NoCombatPage(World, view);
  });
  frame(Address::kCombat, [](const TPlayerView& view, const httplib::Request& request) {
    return CombatPage(view, request.has_param("fight"));
  });
  Server->Get(Address::kMain, [this](const httplib::Request& request, httplib::Response& response) {
    if (!GameState.View(SessionOf(request))) {
      Redirect(response, Address::kStart);
      return;
    }
    SendHtml(response, MainFrameset());
  });
}

void TDemoServer::HandleLogin(const httplib::Request& request, httplib::Response& response) {
  const std::map<std::string, std::string> fields = ParseFormFields(request.body);
  const auto login = fields.find("login");
  const auto password = fields.find("password");
  std::optional<std::string> session;
  if (login != fields.end() && password != fields.end()) {
    session = GameState.Login(login->second, password->second);
  }
  if (!session) {
    SendHtml(response, StartPage("Введите ник (до 30 знаков) и пароль."));
    return;
  }
  // Without an expiry the cookie lasts as long as the browser's session. HttpOnly hides it from
  // the page's scripts.
  response.set_header("Set-Cookie", std::string(kSessionCookie) + "=" + *session +
                                        "; Path=/; HttpOnly; SameSite=Strict");
  Redirect(response, Address::kMain);
}

void TDemoServer::HandleAction(const httplib::Request& request, httplib::Response& response) {
  const std::string session = SessionOf(request);
  const std::map<std::string, std::string> fields = ParseFormFields(request.body);
  TActionOutcome outcome = TActionOutcome::Refused;
  bool understood = true;
  // The test is whether a number was given, not what it is, so go=0 counts as the order to stay.
  // The first field that yields a number wins, in the order go, pick, attack, enter.
  if (const auto code = FieldNumber(fields, "go")) {
    outcome = GameState.GoTo(session, *code);
  } else if (const auto loot = FieldNumber(fields, "pick")) {
    // Requests count loot and mobs from 1: pick=1 is index 0, while pick=0 becomes -1, which
    // PickUp finds in no cell and refuses.
    outcome = GameState.PickUp(session, *loot - 1);
  } else if (const auto mob = FieldNumber(fields, "attack")) {
    outcome = GameState.Attack(session, *mob - 1);
  } else if (const auto kind = FieldNumber(fields, "enter"), map = FieldNumber(fields, "map");
             kind && map && *kind >= 0 && *kind <= mkForest) {
    // The condition above keeps the cast within 0..mkForest; the range of map is left to Enter,
    // which knows the count for each kind.
    outcome = GameState.Enter(session, static_cast<TMapKind>(*kind), *map);
  } else {
    understood = false;
  }
  if (!understood) {
    response.status = 400;
    response.set_content("unknown action", "text/plain");
  } else if (outcome == TActionOutcome::NoSession) {
    response.status = 403;
    response.set_content("no session", "text/plain");
  } else {
    // A refusal is an ordinary answer, told apart by its word alone. The error statuses are for an
    // unreadable action or an unknown session.
    const char* answer = outcome == TActionOutcome::Done    ? "done"
                         : outcome == TActionOutcome::Fight ? "fight"
                                                            : "refused";
    response.set_content(answer, "text/plain");
  }
}

}  // namespace kronvel::demogame
