#pragma once

#include <chrono>
#include <cstddef>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "demogame/TDemoWorld.h"

namespace kronvel::demogame {

// What an action came to.
// Fight: a step done, into a mob that attacked.
enum class TActionOutcome { Done, Refused, NoSession, Fight };

// A copy of one player's state, as the pages show it.
struct TPlayerView {
  std::string Nick;
  bool Outside = false;  // out of every map, in the town
  TCellPlace Place;
  int Stamina = 100;
  std::string Message;     // what the last action said, if anything
  std::string CombatText;  // the report of the last fight
  std::vector<int> Loot;   // what still lies in the cell (indexes into the world's loot)
  std::vector<int> Mobs;   // who still stands in it
  unsigned long PageCount = 0;
};

// The players of the demo game and their actions. Every player walks the
// same world; what one picks up or defeats is gone for that player only.
// Safe to use from the server's worker threads.
class TDemoGame {
 public:
  explicit TDemoGame(const TDemoWorld& world);

  // A new session for the nick, or nothing when nick or password is empty or
  // the nick is longer than the game allows. Every player starts at the
  // entrance of the first labyrinth.
  std::optional<std::string> Login(std::string_view nick, std::string_view password);

  std::optional<TPlayerView> View(const std::string& session);

  // The move codes of the page's links: 1 left, 2 right, 3 up, 4 down, 5 one
  // level up, 6 one level down, 7 leave the map, 0 stay.
  TActionOutcome GoTo(const std::string& session, int code);
  // Loot and mobs by their index in the world.
  TActionOutcome PickUp(const std::string& session, int loot);
  TActionOutcome Attack(const std::string& session, int mob);
  // From the town into a map, at its entrance.
  TActionOutcome Enter(const std::string& session, TMapKind kind, int map);

  // Where the newest session of the nick stands in a map; nothing for a nick
  // without a session or a player in the town.
  std::optional<TCellPlace> PlaceOf(std::string_view nick);

  static constexpr std::size_t kNickMaxLength = 30;  // characters
  static constexpr int kStepCost = 3;                // stamina per step
  static constexpr int kTrapCost = 10;               // stamina a trap takes
  static constexpr std::size_t kMaxSessions = 64;

 private:
  struct TPlayer {
    std::string Nick;
    bool Outside = false;
    TCellPlace Place;
    int Stamina = 100;
    std::chrono::steady_clock::time_point StaminaTime;
    std::set<int> Picked;
    std::set<int> Defeated;
    std::string Message;
    std::string CombatText;
    unsigned long PageCount = 0;
  };

  TPlayer* Find(const std::string& session);
  // Runs an action on the session's player under the lock, the player's
  // message cleared first; NoSession when there is no such session.
  template <class TAction>
  TActionOutcome Act(const std::string& session, TAction action);
  void Regenerate(TPlayer& player) const;
  TActionOutcome Step(TPlayer& player, int code);
  TActionOutcome UseWay(TPlayer& player, int code);

  const TDemoWorld& World;
  std::mutex Lock;
  std::unordered_map<std::string, TPlayer> Players;
  std::vector<std::string> SessionOrder;  // oldest first
};

}  // namespace kronvel::demogame
