/*
 * Builds the HTML of the demo game's pages as strings, reading the world and a player's view
 * without changing either. The outer frameset holds the chat and a location frame, and the latter
 * splits into game_ref, no_combat and combat_ref, whose scripts find each other by those names. A
 * click in no_combat posts an action and then reloads either that frame or combat_ref. Once
 * no_combat has loaded and the other frames are complete, it points game_ref at an address
 * carrying the current page count.
 */
#include "demogame/DemoPages.h"

#include <array>

namespace kronvel::demogame {
namespace {

// Leaves the head element open, so that a page can add its own script; whoever uses it must write
// the closing head tag and open the body.
constexpr const char* kHead =
    "<html><head><meta charset=utf-8><title>Дарнея</title>"
    "<style>body{font-family:sans-serif;background:#f4efe2}a{cursor:pointer;color:#6b2a00}"
    "table{border-collapse:collapse}td{padding:2px}</style>";

// The page functions of the surroundings. Each action is sent to the game;
// whatever the answer, the surroundings are reloaded, and once every frame
// has finished loading they reload "game_ref", which announces the new page.
constexpr const char* kNoCombatScript =
    "<script>"
    "function Act(fields,then){fetch('/act.php',{method:'POST',credentials:'same-origin',"
    "body:new URLSearchParams(fields)}).then(then,then);}"
    "function Reload(){location.replace('/no_combat.php');}"
    "function Fight(){parent.frames['combat_ref'].location.replace('/combat_ref.php?fight=1');}"
    "function goTo(n){Act({go:n},function(r){if(!r||!r.text){Reload();return;}"
    "r.text().then(function(t){if(t=='fight')Fight();else Reload();},Reload);});}"
    "function pickUp(n){Act({pick:n},Reload);}"
    "function attackPlayer(n){Act({attack:-n},function(){"
    "parent.frames['combat_ref'].location.replace('/combat_ref.php?fight=1');});}"
    "function enter(k,m){Act({enter:k,map:m},Reload);}"
    "function Complete(w){try{if(w.document.readyState!='complete')return false;"
    "for(var i=0;i<w.frames.length;i++){if(w.frames[i]!==parent.frames['game_ref']"
    "&&!Complete(w.frames[i]))return false;}}catch(e){}return true;}"
    "function Announce(){if(!Complete(top)){setTimeout(Announce,30);return;}"
    "parent.frames['game_ref'].location.replace(GameRef);}"
    "</script>";

// Gives an empty name for a value outside the three kinds.
const char* MapName(TMapKind kind) {
  switch (kind) {
    case mkLabyrinth:
      return "Лабиринт";
    case mkCastle:
      return "Замок";
    case mkForest:
      return "Лес";
  }
  return "";
}

// The src attribute is unquoted, so name must hold no space or ">".
std::string Picture(std::string_view name) {
  return "<img src=" + std::string(Address::kPictures) + std::string(name) + " width=48 height=48>";
}

// The code is what goTo posts as "go". The onclick attribute is unquoted, so the call must be
// written without spaces.
std::string MoveLink(int code, std::string_view picture) {
  return "<a onclick=javascript:goTo(" + std::to_string(code) + ")>" + Picture(picture) + "</a>";
}

// The picture of a door kind, or nothing for passages and walls.
const char* DoorPicture(TWallKind wall) {
  switch (wall) {
    case wkRedDoor:
      return "go2.gif";
    case wkGreenDoor:
      return "go3.gif";
    case wkBlueDoor:
      return "go4.gif";
    case wkWhiteDoor:
      return "go5.gif";
    case wkIronDoor:
      return "go6.gif";
    case wkGoldDoor:
      return "go7.gif";
    case wkSimpleDoor:
      return "go10_s.gif";
    default:
      return nullptr;
  }
}

// One side of the player's cell: a passage is a move link, a wall a plain
// picture, a door its picture, with the move link when it can be opened.
std::string SideSlot(TWallKind wall, int code) {
  if (wall == wkPassage)
    return MoveLink(code, "go1.gif");
  const char* door = DoorPicture(wall);
  if (door == nullptr)
    return Picture("wall.gif");
  return IsLockedDoor(wall) ? Picture(door) : MoveLink(code, door);
}

// A way that is absent still fills its slot with a picture, which keeps the table at nine cells,
// but it gets no link.
std::string WaySlot(bool present, int code, std::string_view picture) {
  return present ? MoveLink(code, picture) : Picture("corner.gif");
}

std::string Neighbourhood(const TMapCell& cell, const TCellPlace& place) {
  // Slots run row by row, while the move codes follow their own order: 1 left, 2 right, 3 top, 4
  // bottom, 5 up, 6 down, 7 exit. Moving an entry changes where it is drawn, not what it sends.
  const std::array<std::string, 9> slots = {WaySlot(cell.Exit != 0, 7, "exit.gif"),
                                            SideSlot(cell.Top, 3),
                                            WaySlot(cell.WayUp != 0, 5, "up.gif"),
                                            SideSlot(cell.Left, 1),
                                            Picture("player.gif"),
                                            SideSlot(cell.Right, 2),
                                            Picture("corner.gif"),
                                            SideSlot(cell.Bottom, 4),
                                            WaySlot(cell.WayDown != 0, 6, "down.gif")};
  std::string html = "<table id=around border=1><tr><td colspan=2>Окрестности</td><td>" +
                     std::string(MapName(place.Kind)) + " " + std::to_string(place.Map + 1) +
                     "</td></tr>";
  for (std::size_t row = 0; row < 3; ++row) {
    html += "<tr>";
    for (std::size_t column = 0; column < 3; ++column) {
      // Row 1, column 2 gives slot 5: the right side, in the division d5, with move code 2.
      const std::size_t slot = row * 3 + column;
      html += "<td><div id=d" + std::to_string(slot) + ">" + slots[slot] + "</div></td>";
    }
    html += "</tr>";
  }
  return html + "</table>";
}

// The picture of the cell: a trap's picture, a castle's flag or the floor.
std::string TitleImage(const TMapCell& cell, TMapKind kind) {
  std::string source = std::string(Address::kPictures) + "cells/floor.jpg";
  // A trap's picture wins over a flag, and the size check guards the index into TTrapNames. A
  // castle cell whose trap kind is out of range can still show its flag; a forest cell keeps the
  // floor whatever it holds.
  if (kind != mkForest && cell.Trap != 0 && cell.TrapKind < TTrapNames.size()) {
    source = std::string(Address::kPictures) + "cells/" + TTrapNames[cell.TrapKind];
  } else if (kind == mkCastle && cell.Flag != 0) {
    source = std::string(Address::kPictures) + "flags/default.gif";
  }
  return "<img id=title_img src=" + source + " width=160 height=100>";
}

std::string LootDivision(const TDemoWorld& world, const TPlayerView& view) {
  if (view.Loot.empty())
    return "<div id=picks></div>";
  // One item at a time: the next one shows once this one is picked up.
  const int loot = view.Loot.front();
  // The view holds zero-based indexes into world.Loot(), which must be valid as they are not
  // checked here. The link sends the index plus one: item 4 becomes pickUp(5).
  return "<div id=picks>Здесь лежит:<br><a onclick=javascript:pickUp(" + std::to_string(loot + 1) +
         ")>" + HtmlEscape(world.Loot()[static_cast<std::size_t>(loot)].Text) + "</a></div>";
}

// The player's own name comes first, without a link. Mobs are zero-based indexes into
// world.Mobs(), and their sign is turned twice: mob 2 is written as attackPlayer(-3), and the
// script negates that again, so "attack" is posted as 3.
std::string PlayersDivision(const TDemoWorld& world, const TPlayerView& view) {
  std::string html = "<div id=plrs>В клетке:<br>" + HtmlEscape(view.Nick);
  for (int mob : view.Mobs) {
    html += "<br><a onclick=javascript:attackPlayer(-" + std::to_string(mob + 1) + ")>" +
            HtmlEscape(world.Mobs()[static_cast<std::size_t>(mob)].Name) + "</a>";
  }
  return html + "</div>";
}

std::string StaminaDivision(const TPlayerView& view) {
  return "<div id=hru>Выносливость: " + std::to_string(view.Stamina) + "%</div>";
}

std::string MessageDivision(const TPlayerView& view) {
  return "<div id=msg>" + HtmlEscape(view.Message) + "</div>";
}

// Used both for the first load of game_ref and for the later announcement, so the two agree on the
// form of the address. The count in the query makes the address differ whenever the count does.
std::string GameRefAddress(const TPlayerView& view) {
  return std::string(view.Outside ? Address::kTownRef : Address::kMazeRef) +
         "?n=" + std::to_string(view.PageCount);
}

std::string TownBody(const TPlayerView& view) {
  std::string html =
      "<h2>Город</h2>" + MessageDivision(view) + StaminaDivision(view) + "<p>Куда пойти?</p><ul>";
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
      // The link sends the kind's enum value and the zero-based map number, while the label counts
      // from one: map 0 is shown as 1. Renumbering TMapKind changes what is sent.
      html += "<li><a onclick=javascript:enter(" + std::to_string(static_cast<int>(kind)) + "," +
              std::to_string(map) + ")>" + MapName(kind) + " " + std::to_string(map + 1) +
              "</a></li>";
    }
  }
  return html + "</ul>";
}

}  // namespace

// Works in one pass over the input, so the "&" of an entity just written is not escaped again:
// "<&" becomes "&lt;&amp;". Other bytes pass unchanged, which keeps UTF-8 text whole.
std::string HtmlEscape(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

// Level 2, X 5, Y 7 gives "Ур2 (5, 7)"; unlike map numbers, these are shown as stored, without
// adding one.
std::string PositionText(const TCellPlace& place) {
  return "Ур" + std::to_string(place.Level) + " (" + std::to_string(place.X) + ", " +
         std::to_string(place.Y) + ")";
}

// The button is not a submit button: its click calls Login(), which sends forms[0], so the login
// form must stay the first form on the page. The notice is escaped, so markup in it shows as text.
std::string StartPage(std::string_view notice) {
  return std::string(kHead) +
         "<script>function Login(){document.forms[0].submit();}</script></head><body>"
         "<h1>Дарнея</h1><p>Демонстрационная игра на этом компьютере.</p><p id=notice>" +
         HtmlEscape(notice) +
         "</p><form method=post action=/login.php>"
         "Ник: <input type=text name=login> Пароль: <input type=password name=password> "
         "<input type=button value=Войти onclick=Login()></form></body></html>";
}

std::string MainFrameset() {
  return "<html><head><meta charset=utf-8><title>Дарнея</title></head>"
         "<frameset rows=\"90,*\"><frame name=chat src=/chmain.php>"
         "<frame name=loc src=/loc.php></frameset></html>";
}

// The scripts reach these frames through parent.frames, so the three names must match those used
// there. The row of height 0 hides game_ref, which is loaded for its address and shows nothing.
std::string LocFrameset(const TPlayerView& view) {
  return "<html><head><meta charset=utf-8></head><frameset rows=\"0,*,70\" border=0>"
         "<frame name=game_ref src=\"" +
         GameRefAddress(view) +
         "\"><frame name=no_combat src=/no_combat.php>"
         "<frame name=combat_ref src=/combat_ref.php></frameset></html>";
}

std::string GameRefPage() {
  return "<html><head><meta charset=utf-8></head><body></body></html>";
}

std::string NoCombatPage(const TDemoWorld& world, const TPlayerView& view) {
  // GameRef is set in a script after the one that uses it; that works because Announce first runs
  // on the body's load event, when both have run. It then tries again every 30 ms until the frames
  // other than game_ref are complete.
  std::string html = std::string(kHead) + kNoCombatScript + "<script>var GameRef='" +
                     GameRefAddress(view) + "';</script></head><body onload=Announce()>";
  // Returning before CellAt means that view.Place has to name a real cell only while the player is
  // inside a map.
  if (view.Outside)
    return html + TownBody(view) + "</body></html>";
  const TMapCell& cell = world.CellAt(view.Place);
  html += "<table id=position><tr><td>Вы здесь:</td><td>" + PositionText(view.Place) +
          "</td></tr></table>";
  html += Neighbourhood(cell, view.Place);
  html += TitleImage(cell, view.Place.Kind);
  html += StaminaDivision(view) + LootDivision(world, view) + PlayersDivision(world, view) +
          MessageDivision(view);
  return html + "</body></html>";
}

std::string CombatPage(const TPlayerView& view, bool afterFight) {
  std::string html = "<html><head><meta charset=utf-8>";
  // After a fight this frame reloads no_combat, so that the surroundings are built anew from the
  // view. The chain ends there, since no_combat on loading touches only game_ref. Without a fight
  // nothing is reloaded.
  if (afterFight) {
    html +=
        "<script>function Next(){parent.frames['no_combat'].location.replace("
        "'/no_combat.php');}</script></head><body onload=Next()>";
  } else {
    html += "</head><body>";
  }
  const std::string text = view.CombatText.empty() ? "Боя нет." : view.CombatText;
  return html + "<div id=combat>" + HtmlEscape(text) + "</div></body></html>";
}

std::string ChatPage(const TPlayerView& view) {
  return std::string(kHead) +
         "</head><body><div id=chat><b>Чат</b><br>Хранитель: Добро пожаловать, " +
         HtmlEscape(view.Nick) + "!</div></body></html>";
}

// The link targets _top, so the start page replaces the whole frameset instead of opening inside
// the frame that shows this notice.
std::string NoSessionPage() {
  return std::string(kHead) +
         "</head><body><p>Вы не вошли в игру. <a href=/ target=_top>Войти</a></p></body></html>";
}

}  // namespace kronvel::demogame
