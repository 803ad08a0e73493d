#pragma once

// What an undoable change keeps so that it can be taken back: the bytes,
// marker lists and cell texts it changed, as they were. Every part is a swap:
// applying it exchanges the store's state with the kept one, so the same
// record undoes and, applied again, redoes.
//
// A byte that a later observation (a game page, a cell from the map server,
// a visit) changes belongs to that observation from then on: Claim takes it
// out of every kept record, so no undo or redo ever overwrites what was seen
// after the edit.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

// A byte image of the store: the cell block or the visit maps of one kind,
// exactly as they lie in memory.
enum TPlane : std::uint8_t { plCells, plVisits };

std::span<std::uint8_t> PlaneBytes(TMapStore& store, TMapKind kind, TPlane plane);
std::uint32_t CellPlaneOffset(TMapStore& store, TMapKind kind, int map, int level, int x, int y);
std::uint32_t VisitPlaneOffset(TMapStore& store, TMapKind kind, int map, int level, int x, int y);
// One number for a cell's texts: map, level, x, y.
std::uint32_t TextKey(int map, int level, int x, int y);

// Start and finish of the route, grid column and row; (-1, -1) is unset.
struct TRouteEnds {
  std::int32_t StartX = -1;
  std::int32_t StartY = -1;
  std::int32_t FinishX = -1;
  std::int32_t FinishY = -1;

  friend bool operator==(const TRouteEnds&, const TRouteEnds&) = default;
};

// What a step was, for the menu items: the texts come from the language
// files, this says which text and where.
enum TStepKind : std::uint8_t {
  skMarkerSet,
  skMarkerDeleted,
  skTrapSet,
  skTrapRemoved,
  skDescentSet,
  skDescentRemoved,
  skFlagSet,
  skFlagRemoved,
  skCellInfoCleared,
  skMapsReset,
  skVisitsCleared,
  skLevelVisitsCleared,
  skExploredCleared,
  skLevelExploredCleared,
  skKindLoaded,
  skKindMerged,
  skWholeMapFetched,
  skRouteStartSet,
  skRouteFinishSet,
  skRouteCleared,
};

struct TStepName {
  TStepKind What = skMarkerSet;
  TMapKind Kind = mkLabyrinth;
  int Map = 0;
  int Level = -1;  // -1: no level (a whole kind)
  int X = -1;      // -1: no cell
  int Y = -1;
  std::string File;  // the file loaded or merged

  friend bool operator==(const TStepName&, const TStepName&) = default;
};

// Sparse bytes of a plane: sorted offsets and the kept byte at each.
struct TByteSwap {
  TPlane Plane = plCells;
  std::vector<std::uint32_t> Offsets;
  std::vector<std::uint8_t> Bytes;
};

// A whole plane kept once, zlib-compressed; Overtaken marks (a bit a byte)
// what observations own since.
struct TPackedSwap {
  TPlane Plane = plCells;
  std::vector<std::uint8_t> Packed;
  std::vector<std::uint64_t> Overtaken;
};

struct TMarkerSwap {
  int Map = 0;
  TLevelMarkers Markers;
};

struct TTextEntry {
  std::uint32_t Key = 0;
  TLutMob Texts;  // forest cells keep the loot only
};

struct TUndoRecord {
  TMapKind Kind = mkLabyrinth;
  TStepName Name;
  std::vector<TByteSwap> Bytes;
  std::vector<TPackedSwap> Packed;
  std::vector<TMarkerSwap> Markers;
  std::vector<TTextEntry> Texts;  // sorted by key
  std::optional<TRouteEnds> Route;

  bool Empty() const;
  std::size_t HeldBytes() const;  // what the record keeps in memory
};

// Bytes changed by a change that its own record does not take back.
struct TClaims {
  TMapKind Kind = mkLabyrinth;
  std::vector<std::uint32_t> Cells;   // sorted offsets in the cell plane
  std::vector<std::uint32_t> Visits;  // sorted offsets in the visit plane
  std::vector<std::uint32_t> Texts;   // sorted text keys
  bool CellsChanged = false;          // a cell byte (what map files keep) changed

  bool Empty() const { return Cells.empty() && Visits.empty() && Texts.empty(); }
};

// Exchanges the store's state with the record's.
void Swap(TMapStore& store, TRouteEnds& route, TUndoRecord& record);

// Takes the claimed bytes out of a record of the same kind.
void Claim(TUndoRecord& record, const TClaims& claims);

// Single bytes of a plane, taken before a change: after it, the ones that
// changed become a swap or claims.
class TSpotCapture {
 public:
  TSpotCapture(TMapStore& store, TMapKind kind, TPlane plane)
      : Store(store), Kind(kind), Plane(plane) {}
  void AddRange(std::uint32_t offset, std::uint32_t count);
  // The changed bytes with their old values; empty offsets when none.
  TByteSwap Changed() const;

 private:
  TMapStore& Store;
  TMapKind Kind;
  TPlane Plane;
  std::vector<std::uint32_t> Offsets;
  std::vector<std::uint8_t> Before;
};

// A whole plane taken before a change. After it, a few changed bytes are
// kept as a sparse swap, many as the compressed old plane.
class TPlaneCapture {
 public:
  TPlaneCapture(TMapStore& store, TMapKind kind, TPlane plane);
  // Adds what changed to the record; false when nothing did.
  bool AddChanged(TUndoRecord& record) const;

 private:
  TMapStore& Store;
  TMapKind Kind;
  TPlane Plane;
  std::vector<std::uint8_t> Before;
};

// The cell texts of a kind (all maps and levels, or one level) taken before
// a change; after it, the changed ones go into the record.
class TTextCapture {
 public:
  TTextCapture(TMapStore& store, TMapKind kind, int onlyMap = -1, int onlyLevel = -1);
  bool AddChanged(TUndoRecord& record) const;

 private:
  struct TPlace {
    int Map, Level, X, Y;
  };
  TMapStore& Store;
  TMapKind Kind;
  std::vector<TPlace> Places;
  std::vector<TLutMob> Before;
};

// zlib of a byte image, and back into exactly `out.size()` bytes.
std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes);
bool Unpack(const std::vector<std::uint8_t>& packed, std::span<std::uint8_t> out);

}  // namespace kronvel
