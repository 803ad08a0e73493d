/*
 * Plays the demo server over HTTP on a loopback port, as a browser would, and compares the pages
 * it serves with the maps the world was made from. One world is generated for the whole suite,
 * dumped to map files and loaded back into a separate store; each test then starts its own server
 * and browser over it. The play tests log in first, because an action without a session is
 * answered 403, then post an action and read the surroundings page to see its effect. The last
 * tests use a foreign address and raw sockets to check how the server treats unusual connections.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>

#include "PageScan.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"
#include "map/MapFile.h"

namespace kronvel::demogame {
namespace {

using test::ReadShownCell;

// A player's browser: one session cookie, pages fetched over HTTP.
class TBrowser {
 public:
  explicit TBrowser(int port) : Client("127.0.0.1", port) {}

  // Keeps only the part of the session cookie before the first semicolon, since attributes are not
  // sent back: "id=5; Path=/" would be stored as "id=5". An answer without the header leaves
  // Cookie empty, so a refused login also ends the session held before.
  httplib::Result LogIn(const std::string& nick, const std::string& password) {
    httplib::Result result =
        Client.Post("/login.php", {}, httplib::Params{{"login", nick}, {"password", password}});
    if (result) {
      const std::string cookie = result->get_header_value("Set-Cookie");
      Cookie = cookie.substr(0, cookie.find(';'));
    }
    return result;
  }

  httplib::Result Fetch(const std::string& path) { return Client.Get(path, Headers()); }

  // An empty string stands both for a failed connection and for any status other than 200. Use
  // Fetch where the two have to be told apart.
  std::string Page(const std::string& path) {
    const httplib::Result result = Fetch(path);
    return result && result->status == 200 ? result->body : std::string();
  }

  // Joins status and body because a refused action is also answered 200: only the body separates
  // "200 done" from "200 refused".
  std::string Act(const httplib::Params& fields) {
    const httplib::Result result = Client.Post("/act.php", Headers(), fields);
    return result ? std::to_string(result->status) + " " + result->body : "no answer";
  }

  std::string Cookie;

 private:
  // Before a login no Cookie header is sent at all, which is how the tests make a request without
  // a session.
  httplib::Headers Headers() const {
    return Cookie.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", Cookie}};
  }

  httplib::Client Client;
};

// Steps indexed by the move code the server takes: 1 left, 2 right, 3 up, 4 down. X grows to the
// right and Y downwards, so code 3 from (4,4) leads to (4,3). Entry 0 only fills the place of the
// unused code.
constexpr int kDx[] = {0, -1, 1, 0, 0};
constexpr int kDy[] = {0, 0, 0, -1, 1};

// The side that a move code crosses. The order has to match kDx and kDy, and the code has to lie
// within 0 to 4; 0 counts as a wall.
TWallKind SideOf(const TMapCell& cell, int code) {
  const TWallKind sides[] = {wkWall, cell.Left, cell.Right, cell.Top, cell.Bottom};
  return sides[code];
}

// World and Truth live as long as the suite, while the server, its port and the browser are new
// for each test, so sessions and player positions do not carry over.
class DemoServerTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The static pointers own their objects from here until TearDownTestSuite deletes them.
    World = TDemoWorld::Generate(5).release();
    // The truth as the program would get it: through the dumped map files.
    const auto folder =
        std::filesystem::temp_directory_path() / ("demogame_site_" + std::to_string(::getpid()));
    ASSERT_TRUE(World->DumpTruth(folder.string()));
    Truth = TMapStore::Create().release();
    // Only labyrinths and castles are loaded, so Shown can check pages of these two kinds but not
    // of a forest.
    ASSERT_TRUE(LoadMapFile(*Truth, mkLabyrinth, (folder / TDemoWorld::kLabyrinthFile).string()));
    ASSERT_TRUE(LoadMapFile(*Truth, mkCastle, (folder / TDemoWorld::kCastleFile).string()));
    std::filesystem::remove_all(folder);
  }
  static void TearDownTestSuite() {
    delete World;
    delete Truth;
  }

  void SetUp() override {
    // Port 0 leaves the choice of a free port to the system, so runs side by side do not collide.
    // The browser can be made only once Start has told which port it became.
    Server = std::make_unique<TDemoServer>(*World);
    const TResult<int> port = Server->Start(0);
    ASSERT_TRUE(port) << port.Message();
    Port = *port;
    Browser = std::make_unique<TBrowser>(Port);
  }

  // A successful login answers with a redirect, a refused one with 200. The assertions here leave
  // only this helper, not the test that called it.
  void LogIn() {
    const httplib::Result result = Browser->LogIn("Тестер", "secret");
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 303);
  }

  // The page the player sees, checked against the truth of the map kind.
  test::TShownCell Shown(TMapKind kind = mkLabyrinth, int map = 0) {
    // Level and position are read from the page, but the map number is the caller's word: a wrong
    // one compares the cell with that of another map.
    const std::string page = Browser->Page("/no_combat.php");
    const auto shown = ReadShownCell(page, kind);
    EXPECT_TRUE(shown) << page;
    // EXPECT_TRUE does not stop the function, so an unreadable page has to be left here before the
    // optional is dereferenced.
    if (!shown)
      return {};
    EXPECT_EQ(shown->Cell, Truth->CellAt(kind, map, shown->Level, shown->X, shown->Y))
        << "at " << shown->Level << " " << shown->X << " " << shown->Y;
    return *shown;
  }

  // Move codes of a shortest walk on the player's level of the first
  // labyrinth to the nearest cell that `goal` accepts.
  std::vector<int> WalkTo(const test::TShownCell& from,
                          const std::function<bool(const TMapCell&)>& goal) const {
    // For each cell reached, the cell before it and the move code that led here. A cell with an
    // entry counts as visited, so no second set is needed.
    std::map<std::pair<int, int>, std::pair<std::pair<int, int>, int>> cameFrom;
    std::deque<std::pair<int, int>> queue = {{from.X, from.Y}};
    // The start gets a dummy predecessor merely to be marked as visited; the way back stops before
    // reading it.
    cameFrom[{from.X, from.Y}] = {{0, 0}, 0};
    while (!queue.empty()) {
      const auto here = queue.front();
      queue.pop_front();
      const TMapCell& cell = Truth->CellAt(mkLabyrinth, 0, from.Level, here.first, here.second);
      // The goal is tested when a cell leaves the queue, and cells leave in order of distance, so
      // the first match is a nearest one. If the start itself matches, the walk is empty.
      if (goal(cell)) {
        std::vector<int> codes;
        // Follows the predecessors from the goal to the start, putting each code in front. With
        // start (1,1) and goal (2,2) reached by right and then down, it meets 4 first and 2 second
        // and returns {2, 4}.
        for (auto at = here; at != std::make_pair(from.X, from.Y); at = cameFrom[at].first) {
          codes.insert(codes.begin(), cameFrom[at].second);
        }
        return codes;
      }
      // Only the four sides are tried, not the stairs, so the walk stays on one level. Nothing
      // checks the range of next: the search relies on the outer sides of the map being
      // impassable.
      for (int code = 1; code <= 4; ++code) {
        const std::pair<int, int> next = {here.first + kDx[code], here.second + kDy[code]};
        if (IsPassable(SideOf(cell, code)) && cameFrom.count(next) == 0) {
          cameFrom[next] = {here, code};
          queue.push_back(next);
        }
      }
    }
    ADD_FAILURE() << "no such cell on level " << from.Level;
    return {};
  }

  // Each step must be accepted on its own, but only the last cell is read and compared. Shown is
  // called with its defaults, so this works in the first labyrinth only.
  test::TShownCell Walk(const std::vector<int>& codes) {
    for (int code : codes)
      EXPECT_EQ(Browser->Act({{"go", std::to_string(code)}}), "200 done");
    return Shown();
  }

  static TDemoWorld* World;
  static TMapStore* Truth;
  std::unique_ptr<TDemoServer> Server;
  std::unique_ptr<TBrowser> Browser;
  int Port = 0;
};
TDemoWorld* DemoServerTest::World = nullptr;
TMapStore* DemoServerTest::Truth = nullptr;

TEST_F(DemoServerTest, StartPageHoldsTheLoginForm) {
  const std::string page = Browser->Page("/");
  const std::size_t form = page.find("<form method=post action=/login.php>");
  ASSERT_NE(form, std::string::npos) << page;
  const std::size_t nick = page.find("<input type=text name=login>", form);
  const std::size_t password = page.find("<input type=password name=password>", form);
  EXPECT_LT(nick, password);
  EXPECT_EQ(page.find("<input", form), nick);
  EXPECT_NE(page.find("function Login(){document.forms[0].submit();}"), std::string::npos);
}

TEST_F(DemoServerTest, LoginOpensTheFramesetOfTheGame) {
  // The refusals come first, while the browser has no cookie. Without a session the frameset page
  // redirects to the start page, whereas the surroundings answer 403.
  const httplib::Result refused = Browser->LogIn("Тестер", "");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 200);
  EXPECT_FALSE(refused->has_header("Set-Cookie"));
  const httplib::Result noSession = Browser->Fetch("/main.php");
  ASSERT_TRUE(noSession);
  EXPECT_EQ(noSession->status, 303);
  EXPECT_EQ(noSession->get_header_value("Location"), "/");
  EXPECT_EQ(Browser->Fetch("/no_combat.php")->status, 403);

  LogIn();
  const auto top = test::Frames(Browser->Page("/main.php"));
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].Name, "chat");
  EXPECT_NE(top[0].Source.find("chmain.php"), std::string::npos);
  EXPECT_EQ(top[1].Name, "loc");
  // The game is a frameset within a frameset: the "loc" frame of the outer one holds the three
  // frames in which the game is played.
  const auto loc = test::Frames(Browser->Page(top[1].Source));
  ASSERT_EQ(loc.size(), 3u);
  EXPECT_EQ(loc[0].Name, "game_ref");
  EXPECT_NE(loc[0].Source.find("maze_ref"), std::string::npos);
  EXPECT_EQ(loc[1].Name, "no_combat");
  EXPECT_NE(loc[1].Source.find("no_combat.php"), std::string::npos);
  EXPECT_EQ(loc[2].Name, "combat_ref");
  // The frame top[1] is missing here because its page has already been fetched and taken apart
  // above.
  for (const auto& frame : {top[0], loc[0], loc[1], loc[2]}) {
    EXPECT_EQ(Browser->Fetch(frame.Source)->status, 200) << frame.Source;
  }
  // The surroundings reload the announcing frame once they have loaded.
  const std::string page = Browser->Page(loc[1].Source);
  EXPECT_NE(page.find("<body onload=Announce()>"), std::string::npos);
  EXPECT_NE(page.find("var GameRef='/maze_ref.php"), std::string::npos);
}

// A random walk: every move through a wall or a locked door is refused and
// leaves the position; every other one changes the position text; each page
// shows the cell of the dumped truth.
TEST_F(DemoServerTest, MovesFollowTheWallsOfTheTruth) {
  LogIn();
  test::TShownCell at = Shown();
  const TCellPlace entrance = World->Entrance(mkLabyrinth, 0);
  EXPECT_EQ(std::make_tuple(at.Level, at.X, at.Y),
            std::make_tuple(entrance.Level, entrance.X, entrance.Y));
  // The generator's sequence is fixed by the C++ standard, so seed 3 gives the same walk on every
  // run and with every library.
  std::mt19937 random(3);
  int moved = 0;
  int refused = 0;
  for (int step = 0; step < 80; ++step) {
    const int code = 1 + static_cast<int>(random() % 4);
    // The outcome is predicted from the cell before the move; "at" must therefore stay unchanged
    // until all checks of this step are done.
    const bool passable = IsPassable(SideOf(at.Cell, code));
    EXPECT_EQ(Browser->Act({{"go", std::to_string(code)}}), passable ? "200 done" : "200 refused");
    const test::TShownCell next = Shown();
    // The position is compared twice, in the game's own state and on the page, so a page that lags
    // behind the game is noticed.
    const std::optional<TCellPlace> place = Server->Game().PlaceOf("Тестер");
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(std::make_pair(place->X, place->Y), std::make_pair(next.X, next.Y));
    if (passable) {
      ++moved;
      EXPECT_EQ(std::make_pair(next.X, next.Y), std::make_pair(at.X + kDx[code], at.Y + kDy[code]));
    } else {
      ++refused;
      EXPECT_EQ(std::make_pair(next.X, next.Y), std::make_pair(at.X, at.Y));
      EXPECT_NE(test::DivisionMarkup(Browser->Page("/no_combat.php"), "msg"), "");
    }
    at = next;
  }
  // Makes sure that the 80 steps really met both outcomes; otherwise one branch of the loop could
  // go untested.
  EXPECT_GT(moved, 10);
  EXPECT_GT(refused, 10);
  // The name asked for is a beginning of the logged-in one: players are found by their whole name.
  EXPECT_FALSE(Server->Game().PlaceOf("Тест").has_value());
}

TEST_F(DemoServerTest, LockedDoorsAreRefused) {
  LogIn();
  // The walk uses passable sides only and ends beside a locked door. WalkTo does not say which
  // side it is on, so the loop below tries all four.
  const test::TShownCell at = Walk(WalkTo(Shown(), [](const TMapCell& cell) {
    return IsLockedDoor(cell.Top) || IsLockedDoor(cell.Right) || IsLockedDoor(cell.Bottom) ||
           IsLockedDoor(cell.Left);
  }));
  int tried = 0;
  for (int code = 1; code <= 4; ++code) {
    if (!IsLockedDoor(SideOf(at.Cell, code)))
      continue;
    ++tried;
    EXPECT_EQ(Browser->Act({{"go", std::to_string(code)}}), "200 refused");
    const std::string page = Browser->Page("/no_combat.php");
    EXPECT_NE(page.find("Дверь заперта"), std::string::npos);
    const auto shown = ReadShownCell(page, mkLabyrinth);
    ASSERT_TRUE(shown);
    EXPECT_EQ(std::make_pair(shown->X, shown->Y), std::make_pair(at.X, at.Y));
  }
  // Without this the test would pass even if no side of the cell had been a locked door.
  EXPECT_GT(tried, 0);
}

TEST_F(DemoServerTest, StairsLeadBetweenLevels) {
  LogIn();
  const test::TShownCell start = Shown();
  // Code 5 climbs and code 6 descends. At the entrance the expected answer follows from the cell
  // itself, so the test does not assume whether stairs lead up from there.
  EXPECT_EQ(Browser->Act({{"go", "5"}}), start.Cell.WayUp != 0 ? "200 done" : "200 refused");
  const test::TShownCell at =
      Walk(WalkTo(Shown(), [](const TMapCell& cell) { return cell.WayDown != 0; }));
  EXPECT_EQ(Browser->Act({{"go", "6"}}), "200 done");
  const test::TShownCell below = Shown();
  // Stairs change the level only. Levels count from 0, so the first descent ends on level 1 with
  // the same X and Y.
  EXPECT_EQ(std::make_tuple(below.Level, below.X, below.Y), std::make_tuple(1, at.X, at.Y));
  EXPECT_EQ(below.Cell.WayUp, 1);
  EXPECT_EQ(Browser->Act({{"go", "5"}}), "200 done");
  EXPECT_EQ(Shown().Level, 0);
}

// The exit leads to the town, a page that is no labyrinth page; from there
// the player enters another map at its entrance.
TEST_F(DemoServerTest, TheExitLeadsToTheTownAndOn) {
  LogIn();
  // A login places the player at the entrance, which is an exit too, so code 7 works without
  // walking anywhere.
  ASSERT_EQ(Shown().Cell.Exit, 1);
  EXPECT_EQ(Browser->Act({{"go", "7"}}), "200 done");
  // In the town the player has no place on a map; PlaceOf then gives no value instead of the last
  // cell.
  EXPECT_FALSE(Server->Game().PlaceOf("Тестер").has_value());
  const std::string town = Browser->Page("/no_combat.php");
  EXPECT_EQ(town.find("<table"), std::string::npos);
  EXPECT_NE(town.find("<h2>Город</h2>"), std::string::npos);
  const auto loc = test::Frames(Browser->Page("/loc.php"));
  ASSERT_EQ(loc.size(), 3u);
  EXPECT_EQ(loc[0].Name, "game_ref");
  EXPECT_EQ(loc[0].Source.find("maze_ref"), std::string::npos);
  // Ordinary moves mean nothing in the town, and an entry to a map number that does not exist is
  // refused as well. Map numbers count from 0: number 2 is the castle the page calls the third.
  EXPECT_EQ(Browser->Act({{"go", "2"}}), "200 refused");
  EXPECT_EQ(Browser->Act({{"enter", "1"}, {"map", "4"}}), "200 refused");
  EXPECT_EQ(Browser->Act({{"enter", "1"}, {"map", "2"}}), "200 done");
  const test::TShownCell castle = Shown(mkCastle, 2);
  const TCellPlace entrance = World->Entrance(mkCastle, 2);
  EXPECT_EQ(std::make_pair(castle.X, castle.Y), std::make_pair(entrance.X, entrance.Y));
  EXPECT_NE(Browser->Page("/no_combat.php").find("Замок 3"), std::string::npos);
}

TEST_F(DemoServerTest, LootIsPickedUpAndMobsAreFought) {
  LogIn();
  const TCellPlace entrance = World->Entrance(mkLabyrinth, 0);
  // LootAt and MobsAt give indexes into the world's lists, while the requests carry the index plus
  // one: item 0 is picked up with pick=1.
  const int loot = World->LootAt(entrance).front();
  const int mob = World->MobsAt(entrance).front();
  const std::string pick = std::to_string(loot + 1);
  EXPECT_EQ(Browser->Act({{"pick", pick}}), "200 done");
  std::string page = Browser->Page("/no_combat.php");
  EXPECT_EQ(test::DivisionMarkup(page, "picks"), "");
  EXPECT_NE(
      test::DivisionMarkup(page, "msg")->find(World->Loot()[static_cast<std::size_t>(loot)].Text),
      std::string::npos);
  EXPECT_EQ(Browser->Act({{"pick", pick}}), "200 refused");

  // The page writes a mob as a negative number, but the action takes it as a positive one: mob 4
  // appears as attackPlayer(-5) and is fought with attack=5.
  const std::string attack = "attackPlayer(-" + std::to_string(mob + 1) + ")";
  EXPECT_NE(test::DivisionMarkup(page, "plrs")->find(attack), std::string::npos);
  EXPECT_EQ(Browser->Act({{"attack", std::to_string(mob + 1)}}), "200 done");
  page = Browser->Page("/no_combat.php");
  EXPECT_EQ(test::DivisionMarkup(page, "plrs")->find(attack), std::string::npos);
  EXPECT_NE(Browser->Page("/combat_ref.php").find("повержен"), std::string::npos);
  // After a fight the report reloads the surroundings.
  EXPECT_NE(Browser->Page("/combat_ref.php?fight=1").find("<body onload=Next()>"),
            std::string::npos);
  // A beaten mob is gone for good, just as the item picked up twice above is refused the second
  // time.
  EXPECT_EQ(Browser->Act({{"attack", std::to_string(mob + 1)}}), "200 refused");
}

TEST_F(DemoServerTest, PicturesAndRefusedRequests) {
  const httplib::Result picture = Browser->Fetch("/img/go2.gif");
  ASSERT_TRUE(picture);
  EXPECT_EQ(picture->status, 200);
  // The address ends in .gif but the content is SVG, so the type has to come from the header, not
  // from the name.
  EXPECT_EQ(picture->get_header_value("Content-Type"), "image/svg+xml");
  EXPECT_EQ(Browser->Fetch("/img/go99.gif")->status, 404);
  EXPECT_EQ(Browser->Act({{"go", "2"}}), "403 no session");
  LogIn();
  // An unknown field or a value that is not a number is a malformed request and gets 400. A proper
  // number without a meaning, such as 9, is only a refused move.
  EXPECT_EQ(Browser->Act({{"jump", "2"}}), "400 unknown action");
  EXPECT_EQ(Browser->Act({{"go", "x2"}}), "400 unknown action");
  EXPECT_EQ(Browser->Act({{"go", "9"}}), "200 refused");
}

TEST_F(DemoServerTest, ListensOnTheLoopbackAddressOnly) {
  httplib::Client other("127.0.0.2", Port);
  other.set_connection_timeout(1);
  EXPECT_FALSE(other.Get("/"));
  EXPECT_TRUE(Browser->Fetch("/"));
}

// Connections that trickle a request byte by byte, from a thread of their
// own, for a bounded time.
class TTricklers {
 public:
  // All connections are opened before the thread starts, so the thread can read Sockets without a
  // lock. Failed ones are closed and left out, which lets a test check the size. The thread keeps
  // a pointer to this object, so the object must stay where it is.
  TTricklers(int port, int count, std::chrono::milliseconds lasting) {
    for (int i = 0; i < count; ++i) {
      const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address = {};
      address.sin_family = AF_INET;
      address.sin_port = htons(static_cast<std::uint16_t>(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0)
        Sockets.push_back(socket);
      else
        ::close(socket);
    }
    Worker = std::thread([this, lasting] {
      static constexpr char kRequest[] = "GET / HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: ";
      const auto end = std::chrono::steady_clock::now() + lasting;
      for (std::size_t sent = 0; std::chrono::steady_clock::now() < end; ++sent) {
        // The array size includes the closing zero, hence the minus one. After the 41 characters
        // of the request only 'a' follows, so the header never ends. At one byte per 200 ms, 3000
        // ms send about 15 bytes, not even the whole first line.
        const char byte = sent < sizeof kRequest - 1 ? kRequest[sent] : 'a';
        // MSG_NOSIGNAL keeps a connection closed by the server from killing the process with
        // SIGPIPE, and MSG_DONTWAIT keeps one full buffer from holding up the others.
        for (const int socket : Sockets)
          ::send(socket, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
      }
    });
  }
  // Joins before closing, because the thread still writes to these descriptors. The wait can last
  // as long as the time given to the constructor.
  ~TTricklers() {
    Worker.join();
    for (const int socket : Sockets)
      ::close(socket);
  }
  std::vector<int> Sockets;

 private:
  std::thread Worker;
};

TEST_F(DemoServerTest, AHundredSlowConnectionsDoNotStopTheOthers) {
  TTricklers slow(Port, 100, std::chrono::milliseconds(3000));
  ASSERT_EQ(slow.Sockets.size(), 100u);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // all of them taken in
  httplib::Client quick("127.0.0.1", Port);
  // After the pause the slow connections go on for about 2.7 seconds, longer than this limit of 2.
  // A server that answered only once they had finished would fail the first request.
  quick.set_read_timeout(2, 0);
  for (int i = 0; i < 5; ++i) {
    const httplib::Result result = quick.Get("/");

    ASSERT_TRUE(result) << i;
    EXPECT_EQ(result->status, 200);
  }
}

TEST_F(DemoServerTest, AConnectionThatSendsNothingIsClosed) {
  const int silent = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = {};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(Port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(::connect(silent, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Bounds the wait: without it recv would block forever if the server kept the connection open. A
  // timeout returns -1, an orderly close 0, and the 5 seconds allowed below stay under these 6.
  timeval wait = {6, 0};
  setsockopt(silent, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char byte = 0;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(::recv(silent, &byte, 1, 0), 0);  // closed by the server, not timed out here
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  ::close(silent);
}

}  // namespace
}  // namespace kronvel::demogame
