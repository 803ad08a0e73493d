#pragma once

#include <memory>
#include <string>
#include <thread>

#include "core/Result.h"
#include "demogame/TDemoGame.h"
#include "demogame/TDemoWorld.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace kronvel::demogame {

// The demo game's web site on the loopback interface. Pages and actions:
//   /                 start page with the login form and Login()
//   /login.php        POST login, password: opens a session, leads to /main.php
//   /main.php         frameset: chat (/chmain.php), then "loc" (/loc.php)
//   /loc.php          frameset: game_ref, no_combat (/no_combat.php), combat_ref
//   /act.php          POST go | pick | attack | enter and map: one action
//   /img/...          the pictures
class TDemoServer {
 public:
  explicit TDemoServer(const TDemoWorld& world);
  ~TDemoServer();
  TDemoServer(const TDemoServer&) = delete;
  TDemoServer& operator=(const TDemoServer&) = delete;

  // Listens on 127.0.0.1 at the port, or at a free one for port 0, and
  // serves on a thread of its own. The port listened on, or why not.
  TResult<int> Start(int port);
  void Stop();
  // Blocks until the server has stopped.
  void Wait();

  TDemoGame& Game() { return GameState; }

  static constexpr const char* kSessionCookie = "kronvel_sid";

 private:
  void AddRoutes();
  void AddFrameRoutes();
  void HandleLogin(const httplib::Request& request, httplib::Response& response);
  void HandleAction(const httplib::Request& request, httplib::Response& response);
  std::string SessionOf(const httplib::Request& request) const;

  const TDemoWorld& World;
  TDemoGame GameState;
  std::unique_ptr<httplib::Server> Server;
  std::thread Worker;
};

}  // namespace kronvel::demogame
