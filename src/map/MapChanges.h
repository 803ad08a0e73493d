#pragma once

// Every change of the map store is one of these values, applied in one place
// by Apply. Each says what happens, not how: Apply runs the store's own
// routines (the cell update, the marker list, clearing, loading, merging,
// the map server's records) and tells what changed, what the change keeps
// for undo, and which bytes it took over from earlier undoable steps.
//
// Observations (what game pages and the map server report, and the visit
// maps) are never undone. Hand edits, clearing commands, loads, merges and
// whole maps from the map server are undoable.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/Result.h"
#include "map/MapServerRecords.h"
#include "map/MapUndo.h"
#include "map/TMapCellUpdate.h"
#include "map/TMapStore.h"

namespace kronvel {

// ---- Observations: written by game pages and the map server.

// The player's cell (or a way carried to the level above or below) read
// from a game page, through the cell update of the active map.
struct TPageCellWritten {
  int Level = 0;
  int X = 0;
  int Y = 0;
  TMapCell Cell;
};

// A trap picture of the page: the player's cell of the active map gets
// the trap and its kind (0..3).
struct TPageTrapSeen {
  int Level = 0;
  int X = 0;
  int Y = 0;
  std::uint8_t TrapKind = 0;
};

// A castle flag of the page on the player's cell (castles only).
struct TPageFlagSeen {
  int Level = 0;
  int X = 0;
  int Y = 0;
};

// The loot and mob texts the page shows for the player's cell; a text left
// out stays as it is. Forest cells keep no mob texts.
struct TPageTextsRead {
  int Level = 0;
  int X = 0;
  int Y = 0;
  std::optional<TLut> Loot;
  std::optional<TLut> Mob;
};

// Position and page state: the page reader, the move commands, the
// stamina timer, the level box and start-up set these; what is left out
// stays.
struct TPageStateChanged {
  std::optional<std::int32_t> ShownLevel = std::nullopt;
  std::optional<std::int32_t> PlayerLevel = std::nullopt;
  std::optional<std::int32_t> PlayerX = std::nullopt;
  std::optional<std::int32_t> PlayerY = std::nullopt;
  std::optional<std::uint8_t> PositionKnown = std::nullopt;
  std::optional<std::int32_t> LastPageLevel = std::nullopt;
  std::optional<std::uint8_t> InMaze = std::nullopt;
  std::optional<std::int32_t> Stamina = std::nullopt;
  std::optional<std::uint8_t> StaminaRising = std::nullopt;
};

// A cell another player saw (ptUpdateCell): his labyrinth, level and cell.
struct TServerCellReceived {
  int Map = 0;
  int Level = 0;
  int X = 0;
  int Y = 0;
  TMapCell Cell;
};

// A cell of any kind's map that another player saw (ptUpdateMapCell).
struct TServerMapCellReceived {
  TMapCellUpdate Update;
};

// ---- The map server's own maps: what players report is merged by the
// server's rule, never taken over whole as a client takes a received cell.

// A labyrinth cell a player found, told with his record (ptUpdateCell):
// merged into the cell and its neighbours' facing sides (MergeCellWithSides).
struct TSharedCellFound {
  int Map = 0;
  int Level = 0;
  int X = 0;
  int Y = 0;
  TMapCell Cell;
};

// A cell of any kind told to the server (ptUpdateMapCell): merged as above;
// a castle's flag once seen stays and a trap's kind is taken when told
// (MergeToldCell).
struct TSharedCellTold {
  TMapCellUpdate Update;
};

// A cell of the server's map given back a value it held before, as its
// journal recorded it (a revert): only that cell is written; each neighbour
// a merge changed has a record of its own.
struct TSharedCellRestored {
  TMapCellUpdate Update;
};

// ---- Selection: which map is active. Not map content, never undone.

struct TMapKindSelected {
  TMapKind Kind = mkLabyrinth;
};

struct TMapIndexSelected {
  TMapKind Kind = mkLabyrinth;
  int Index = 0;
};

// Start-up and close empty marker lists; Map -1 is every list of the kind.
struct TMarkerListsEmptied {
  TMapKind Kind = mkLabyrinth;
  int Map = -1;
};

// ---- Hand edits on the active map, undoable. Level is the shown level
// taken when the command began; the cell commands use the shown level.

struct TMarkerSet {
  int Level = 0;
  int X = 0;
  int Y = 0;
  std::string Text;  // cut to 150 characters
};

struct TMarkerDeleted {
  int Level = 0;
  int X = 0;
  int Y = 0;
};

struct TTrapMarked {
  int X = 0;
  int Y = 0;
};
struct TTrapRemoved {
  int X = 0;
  int Y = 0;
};
struct TDescentSet {
  int X = 0;
  int Y = 0;
};
struct TDescentRemoved {
  int X = 0;
  int Y = 0;
};
struct TFlagSet {
  int X = 0;
  int Y = 0;
};
struct TFlagRemoved {
  int X = 0;
  int Y = 0;
};
struct TCellInfoCleared {
  int X = 0;
  int Y = 0;
};

enum TRouteEnd : std::uint8_t { reStart, reFinish };
struct TRouteEndSet {
  TRouteEnd End = reStart;
  int X = -1;
  int Y = -1;
};
// The route's start and finish unset; the found route goes with them.
struct TRouteCleared {};

// ---- Clearing commands, undoable.

// "Очистить карту": every map of every kind blank, the route's ends unset,
// the position forgotten. Marker lists stay.
struct TMapsReset {};

// Visit bytes of every map of the active kind, or of the selected map at
// the player's level.
struct TVisitsCleared {
  bool WholeKind = true;
};

// Known state, visit bytes and texts, the same two ways.
struct TExploredCleared {
  bool WholeKind = true;
};

// ---- Whole maps, undoable. The image is the file's content as read.

using TSharedBytes = std::shared_ptr<const std::vector<std::uint8_t>>;

// A map file replaces the kind's cell block and marker lists.
struct TKindLoaded {
  TMapKind Kind = mkLabyrinth;
  TSharedBytes Image;
  std::string FileName;
};

// A merge file adds what it knows to the kind's maps.
struct TKindMerged {
  TMapKind Kind = mkLabyrinth;
  TSharedBytes Image;
  std::string FileName;
};

// A whole-map reply of the map server (ptReciveAllMap body).
struct TWholeMapReceived {
  TSharedBytes Body;
  TWholeMapUse Use = TWholeMapUse::Merge;
};

using TMapChange =
    std::variant<TPageCellWritten, TPageTrapSeen, TPageFlagSeen, TPageTextsRead, TPageStateChanged,
                 TServerCellReceived, TServerMapCellReceived, TSharedCellFound, TSharedCellTold,
                 TSharedCellRestored, TMapKindSelected, TMapIndexSelected, TMarkerListsEmptied,
                 TMarkerSet, TMarkerDeleted, TTrapMarked, TTrapRemoved, TDescentSet,
                 TDescentRemoved, TFlagSet, TFlagRemoved, TCellInfoCleared, TRouteEndSet,
                 TRouteCleared, TMapsReset, TVisitsCleared, TExploredCleared, TKindLoaded,
                 TKindMerged, TWholeMapReceived>;

// A cell of a map.
struct TMapPlace {
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  int Level = 0;
  int X = 0;
  int Y = 0;

  friend bool operator==(const TMapPlace&, const TMapPlace&) = default;
};

// What a change did, for the views and the history.
struct TChangeSet {
  bool Changed = false;              // anything at all changed
  std::vector<TMapPlace> Cells;      // cells whose record was written
  std::vector<TMapPlace> PageCells;  // cells a game page wrote whole, in the order written
  std::uint8_t WholeKinds = 0;       // bit per kind whose maps changed beyond single cells
  bool Markers = false;              // a marker list changed
  bool Texts = false;                // cell texts changed
  bool Route = false;                // the route's start or finish changed
  bool RouteCleared = false;         // the found route is to be emptied too
  bool Selection = false;            // another kind or map is active
  bool PageState = false;            // position, level or stamina changed
  bool PositionDisplay = false;      // the exits, descents, traps and known percentage may differ
  bool ShownLevel = false;           // a cell written, or a whole map stored, is on the shown level
  std::optional<TError> Refused;     // a load or merge that was refused changed nothing
  std::optional<TWholeMapApplied> WholeMap;  // what a whole-map reply did
  int MadeKnown = 0;                         // cells of its map the reply made known
  int SidesChanged = 0;                      // cells of its map whose known sides the reply changed

  std::vector<TUndoRecord> Undo;  // what takes the change back, one record a kind
  std::vector<TClaims> Claims;    // bytes taken over from earlier steps

  bool Undoable() const { return !Undo.empty(); }

  // Adds a later change to this one, as a batch tells its changes together:
  // flags and kinds are joined, cells appended in order, counts summed, the
  // later refusal and whole-map reply kept. What takes a change back (Undo,
  // Claims) stays with each change's own step of the history.
  void Take(const TChangeSet& later);
};

// Take names every field of the set; a field added to it is merged there too.
static_assert(sizeof(TChangeSet) == 216, "merge the new field in TChangeSet::Take");

// The one door through which the store and the route's ends change.
TChangeSet Apply(TMapStore& store, TRouteEnds& route, const TMapChange& change);

}  // namespace kronvel
