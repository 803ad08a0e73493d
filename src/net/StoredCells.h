#pragma once

// What the map server's hub stored, cell by cell, and who sent it: the
// shell keeps it in the server's journal. A revert gives cells back the
// values the journal knew before.

#include <string>
#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

// Who wrote a cell: a player who proved membership, any other player, or
// the server itself (a revert).
enum class TWriter : std::uint8_t { Guest, Member, Server };

struct TStoredCell {
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  int Level = 0;
  int X = 1;
  int Y = 1;
  TMapCell Before;
  TMapCell After;
};

// The cells one packet changed: the cell it told and the neighbours whose
// facing sides learned from it. Cells it did not change are not among them.
struct TStoredCells {
  std::string Nick;
  TWriter Writer = TWriter::Guest;
  std::string Address;
  std::vector<TStoredCell> Cells;
};

// A cell and its side neighbours as they were before a merge.
class TCellsAround {
 public:
  TCellsAround(const TMapStore& store, TMapKind kind, int map, int level, int x, int y);
  // Those of them the merge changed, as they were and are.
  void AddChanged(const TMapStore& store, std::vector<TStoredCell>& into) const;

 private:
  TStoredCell Cells[5];
  int Count = 0;
};

// A cell a revert gives back a value: only when it still holds `Expected`,
// what the journal says it was last changed to.
struct TCellRestore {
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  int Level = 0;
  int X = 1;
  int Y = 1;
  TMapCell Expected;
  TMapCell Restored;
};

struct TRestoreResult {
  std::vector<TStoredCell> Restored;
  // Cells that hold something else than the journal knows: kept as they are.
  std::vector<TCellRestore> Kept;
};

}  // namespace kronvel
