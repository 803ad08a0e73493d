/*
 * Keeps the sessions and applies each request to one player's own state, while the world itself is
 * only read. Public calls take the one lock; the private helpers that touch a player expect it to
 * be held. Actions pass through Act, which finds the player and clears the last message first, and
 * View hands out a copy for the pages. Stamina has no timer: it is worked out from the elapsed
 * time when a call needs it.
 */
#include "demogame/TDemoGame.h"

#include <algorithm>
#include <random>

#include "core/CodePage1251.h"

namespace kronvel::demogame {
namespace {

constexpr auto kStaminaPeriod = std::chrono::seconds(2);  // one point back per period

std::string NewSessionToken() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 8; ++i) {
    const unsigned int bits = device();
    for (int shift = 0; shift < 32; shift += 4)
      token += kHex[(bits >> shift) & 15u];
  }
  return token;
}

// The cast matters where char is signed: the UTF-8 bytes of Cyrillic letters would be negative
// there and count as control characters.
bool HasControlCharacters(std::string_view text) {
  return std::any_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x20; });
}

const char* RefusalOf(TWallKind wall) {
  return IsLockedDoor(wall) ? "Дверь заперта, ключа у вас нет." : "Туда не пройти: стена.";
}

// Whether the thing is in the player's cell of the maze and not yet taken
// (picked up or defeated) by him.
bool StillThere(bool outside, const std::vector<int>& here, const std::set<int>& taken, int thing) {
  // The index comes from the request, so finding it in the cell's list also proves that it is a
  // usable index into the world's list.
  return !outside && std::find(here.begin(), here.end(), thing) != here.end() &&
         taken.count(thing) == 0;
}

}  // namespace

TDemoGame::TDemoGame(const TDemoWorld& world) : World(world) {}

std::optional<std::string> TDemoGame::Login(std::string_view nick, std::string_view password) {
  if (nick.empty() || password.empty() || Utf8Length(nick) > kNickMaxLength ||
      HasControlCharacters(nick)) {
    return std::nullopt;
  }
  std::string session = NewSessionToken();
  TPlayer player;
  player.Nick = std::string(nick);
  player.Place = World.Entrance(mkLabyrinth, 0);
  player.StaminaTime = std::chrono::steady_clock::now();
  std::lock_guard guard(Lock);
  // Players and SessionOrder change together: at 64 sessions the oldest one leaves both before the
  // new one enters.
  if (Players.size() >= kMaxSessions) {
    Players.erase(SessionOrder.front());
    SessionOrder.erase(SessionOrder.begin());
  }
  Players.emplace(session, std::move(player));
  SessionOrder.push_back(session);
  return session;
}

TDemoGame::TPlayer* TDemoGame::Find(const std::string& session) {
  const auto found = Players.find(session);
  return found == Players.end() ? nullptr : &found->second;
}

// Whole periods are paid out and the rest is kept: after 5 seconds at stamina 40, two points make
// 42 and StaminaTime moves on by 4 seconds, so the last second still counts. At 100 it follows the
// clock, so a full player saves up nothing.
void TDemoGame::Regenerate(TPlayer& player) const {
  const auto now = std::chrono::steady_clock::now();
  if (player.Stamina >= 100) {
    player.StaminaTime = now;
    return;
  }
  const auto periods = (now - player.StaminaTime) / kStaminaPeriod;
  if (periods <= 0)
    return;
  player.Stamina = std::min(100, player.Stamina + static_cast<int>(periods));
  player.StaminaTime += periods * kStaminaPeriod;
}

std::optional<TPlayerView> TDemoGame::View(const std::string& session) {
  std::lock_guard guard(Lock);
  TPlayer* player = Find(session);
  if (player == nullptr)
    return std::nullopt;
  Regenerate(*player);
  TPlayerView view;
  view.Nick = player->Nick;
  view.Outside = player->Outside;
  view.Place = player->Place;
  view.Stamina = player->Stamina;
  view.Message = player->Message;
  view.CombatText = player->CombatText;
  view.PageCount = ++player->PageCount;
  if (!player->Outside) {
    for (int loot : World.LootAt(player->Place)) {
      if (player->Picked.count(loot) == 0)
        view.Loot.push_back(loot);
    }
    for (int mob : World.MobsAt(player->Place)) {
      if (player->Defeated.count(mob) == 0)
        view.Mobs.push_back(mob);
    }
  }
  return view;
}

template <class TAction>
TActionOutcome TDemoGame::Act(const std::string& session, TAction action) {
  // Held while the action runs, so an action must not call a public method: one thread cannot lock
  // a std::mutex twice. The lock also keeps the player pointer valid, since Login may erase
  // players.
  std::lock_guard guard(Lock);
  TPlayer* player = Find(session);
  if (player == nullptr)
    return TActionOutcome::NoSession;
  player->Message.clear();
  return action(*player);
}

TActionOutcome TDemoGame::GoTo(const std::string& session, int code) {
  return Act(session, [this, code](TPlayer& player) {
    Regenerate(player);
    if (code == 0)
      return TActionOutcome::Done;
    if (player.Outside) {
      player.Message = "Вы не в лабиринте.";
      return TActionOutcome::Refused;
    }
    if (code >= 1 && code <= 4)
      return Step(player, code);
    return UseWay(player, code);
  });
}

TActionOutcome TDemoGame::Step(TPlayer& player, int code) {
  const TMapCell& cell = World.CellAt(player.Place);
  static constexpr int kDx[] = {0, -1, 1, 0, 0};
  static constexpr int kDy[] = {0, 0, 0, -1, 1};
  // Index 0 is a filler, so that the codes 1 to 4 index the three tables directly. The new place
  // is not range checked: the closed outer border of each level keeps the player inside.
  const TWallKind sides[] = {wkWall, cell.Left, cell.Right, cell.Top, cell.Bottom};
  const TWallKind side = sides[code];
  if (!IsPassable(side)) {
    player.Message = RefusalOf(side);
    return TActionOutcome::Refused;
  }
  player.Place.X += kDx[code];
  player.Place.Y += kDy[code];
  player.Stamina = std::max(0, player.Stamina - kStepCost);
  if (World.CellAt(player.Place).Trap != 0) {
    // Stamina is clamped at each cost: from 12, the step leaves 9 and the trap 0. Low stamina does
    // not prevent a step.
    player.Stamina = std::max(0, player.Stamina - kTrapCost);
    player.Message = "Вы попали в ловушку!";
  }
  if (World.MobsAttack()) {
    for (const int mob : World.MobsAt(player.Place)) {
      // The insertion succeeds just for a mob this player has not yet defeated, so a step brings
      // one fight at most and a second mob stays in the cell.
      if (player.Defeated.insert(mob).second) {
        player.CombatText = "Бой окончен: " + World.Mobs()[static_cast<std::size_t>(mob)].Name +
                            " напал и повержен.";
        return TActionOutcome::Fight;
      }
    }
  }
  return TActionOutcome::Done;
}

TActionOutcome TDemoGame::UseWay(TPlayer& player, int code) {
  const TMapCell& cell = World.CellAt(player.Place);
  // The two ends of a stair share column and row, so Level alone changes. Codes outside 5 to 7 end
  // in the refusal below.
  if (code == 5 && cell.WayUp != 0) {
    --player.Place.Level;
    player.Message = "Вы поднялись на уровень выше.";
  } else if (code == 6 && cell.WayDown != 0) {
    ++player.Place.Level;
    player.Message = "Вы спустились на уровень ниже.";
  } else if (code == 7 && cell.Exit != 0) {
    player.Outside = true;
    player.Message = "Вы вышли в город.";
  } else {
    player.Message = "Здесь нет такого хода.";
    return TActionOutcome::Refused;
  }
  return TActionOutcome::Done;
}

TActionOutcome TDemoGame::PickUp(const std::string& session, int loot) {
  return Act(session, [this, loot](TPlayer& player) {
    if (!StillThere(player.Outside, World.LootAt(player.Place), player.Picked, loot)) {
      player.Message = "Здесь этого нет.";
      return TActionOutcome::Refused;
    }
    player.Picked.insert(loot);
    player.Message = "Вы подобрали: " + World.Loot()[static_cast<std::size_t>(loot)].Text;
    return TActionOutcome::Done;
  });
}

TActionOutcome TDemoGame::Attack(const std::string& session, int mob) {
  return Act(session, [this, mob](TPlayer& player) {
    // This must come before the cost is taken: at 100, with the last update 20 seconds ago, the 10
    // points lost would otherwise come straight back.
    Regenerate(player);
    if (!StillThere(player.Outside, World.MobsAt(player.Place), player.Defeated, mob)) {
      player.Message = "Здесь некого атаковать.";
      return TActionOutcome::Refused;
    }
    player.Defeated.insert(mob);
    player.Stamina = std::max(0, player.Stamina - kTrapCost);
    player.CombatText =
        "Бой окончен: " + World.Mobs()[static_cast<std::size_t>(mob)].Name + " повержен.";
    return TActionOutcome::Done;
  });
}

TActionOutcome TDemoGame::Enter(const std::string& session, TMapKind kind, int map) {
  return Act(session, [this, kind, map](TPlayer& player) {
    // The range check must precede Entrance, which indexes its list unchecked. Picked and Defeated
    // are kept, so entering a map again brings nothing back.
    if (!player.Outside || map < 0 || map >= TMapStore::MapCount(kind)) {
      player.Message = "Туда отсюда не войти.";
      return TActionOutcome::Refused;
    }
    player.Outside = false;
    player.Place = World.Entrance(kind, map);
    return TActionOutcome::Done;
  });
}

std::optional<TCellPlace> TDemoGame::PlaceOf(std::string_view nick) {
  std::lock_guard guard(Lock);
  // One nick may have several sessions. The newest answers even if it is in the town while an
  // older one stands in a map.
  for (auto session = SessionOrder.rbegin(); session != SessionOrder.rend(); ++session) {
    const TPlayer* player = Find(*session);
    if (player != nullptr && player->Nick == nick)
      return player->Outside ? std::nullopt : std::optional<TCellPlace>(player->Place);
  }
  return std::nullopt;
}

}  // namespace kronvel::demogame
