#pragma once

// Small game pages built in code, in the page vocabulary the readers know.

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "map/TMapStore.h"
#include "pages/TPageSnapshot.h"

namespace kronvel::testing {

using TSlots = std::array<std::string, 9>;

inline std::string Link(int digit) {
  return "<a onclick=javascript:goTo(" + std::to_string(digit) + ")><img src=/i/a.gif></a>";
}

inline std::string Door(const char* picture) {
  return std::string("<img src=/img") + picture + ">";
}

// Every side a wall, no stairs, no exit.
inline TSlots WalledSlots() {
  return TSlots{};
}

// Passages on all four sides.
inline TSlots OpenSlots() {
  TSlots slots;
  slots[1] = Link(3);
  slots[3] = Link(1);
  slots[5] = Link(2);
  slots[7] = Link(4);
  return slots;
}

inline TSnapshotTable PositionTable(const std::string& text) {
  return TSnapshotTable{{TSnapshotRow{
      {TSnapshotCell{"<td>Место:</td>", "Место:"}, TSnapshotCell{"<td>" + text + "</td>", text}}}}};
}

// Two heading cells, then the 3 x 3 block row by row.
inline TSnapshotTable NeighbourhoodTable(const TSlots& slots) {
  TSnapshotTable table;
  table.Rows.push_back(
      TSnapshotRow{{TSnapshotCell{"<th>a</th>", "a"}, TSnapshotCell{"<th>b</th>", "b"}}});
  for (int row = 0; row < 3; ++row) {
    TSnapshotRow cells;
    for (int column = 0; column < 3; ++column) {
      cells.Cells.push_back(TSnapshotCell{slots[static_cast<std::size_t>(row * 3 + column)], ""});
    }
    table.Rows.push_back(std::move(cells));
  }
  return table;
}

inline TPageDocument Frame(const std::string& url, const std::string& name,
                           std::vector<TPageDocument> frames = {}) {
  TPageDocument document;
  document.Url = url;
  document.Name = name;
  document.Frames = std::move(frames);
  return document;
}

inline TPageDocument NoCombat(const std::string& position, const TSlots& slots) {
  TPageDocument document = Frame("http://game/no_combat.php", "no_combat");
  document.Tables = {PositionTable(position), NeighbourhoodTable(slots)};
  return document;
}

inline TSnapshotDivision Division(const std::string& id, const std::string& text,
                                  const std::string& html = "") {
  return TSnapshotDivision{id, html.empty() ? "<div id=" + id + ">" + text + "</div>" : html, text};
}

// The game's frameset: the chat first, then "loc" with game_ref (a maze
// page) before the frame to read.
inline TPageDocument LabFrameset(TPageDocument noCombat, bool maze = true) {
  std::vector<TPageDocument> inner;
  inner.push_back(Frame(maze ? "http://game/maze_ref.php" : "http://game/town.php", "game_ref"));
  inner.push_back(std::move(noCombat));
  std::vector<TPageDocument> outer;
  outer.push_back(Frame("http://game/chmain.php", "chat"));
  outer.push_back(Frame("http://game/loc.php", "loc", std::move(inner)));
  return Frame("http://game/main.php", "", std::move(outer));
}

// A store as after start-up, with kind active.
inline std::unique_ptr<TMapStore> FreshStore(TMapKind kind = mkLabyrinth) {
  auto store = TMapStore::Create();
  store->MapKind = kind;
  return store;
}

}  // namespace kronvel::testing
