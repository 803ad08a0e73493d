/*
 * Keeps the old state of changed map data and exchanges it with the store on undo and redo. The
 * capture classes are built before a change and compared with the store after it; what differs
 * goes into a record as single bytes, a compressed plane or cell texts. Swap then trades each part
 * with the live store, while Claim removes or marks what later observations own. Offsets are
 * counted from the start of a plane of one kind, so a record only has meaning together with its
 * Kind.
 */
#include "map/MapUndo.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "map/CellBlock.h"

namespace kronvel {
namespace {

// Offsets count through the whole array as one run of bytes, so its size must equal the block size
// used elsewhere, with nothing extra.
static_assert(sizeof(std::array<TLevelSet, kLabCount>) == kLabBlockBytes);
static_assert(sizeof(std::array<TForestMap, kForestCount>) == kForestBlockBytes);
static_assert(sizeof(std::array<TLabVisits, kLabCount>) == kLabCount * sizeof(TLabVisits));
static_assert(sizeof(std::array<TForestVisits, kForestCount>) ==
              kForestCount * sizeof(TForestVisits));

std::size_t VisitBlockBytes(TMapKind kind) {
  return kind == mkForest ? kForestCount * sizeof(TForestVisits) : kLabCount * sizeof(TLabVisits);
}

// Changes of more bytes than this keep the whole old plane compressed when
// that is smaller than the changed bytes with their offsets.
constexpr std::size_t kSparseLimit = 2048;

// The span is a live view: writing to it writes the object. T must be the array itself, since
// sizeof goes by the static type.
template <class T>
std::span<std::uint8_t> BytesOf(T& object) {
  return {reinterpret_cast<std::uint8_t*>(&object), sizeof object};
}

std::uint32_t OffsetIn(std::span<std::uint8_t> plane, const void* byte) {
  return static_cast<std::uint32_t>(static_cast<const std::uint8_t*>(byte) - plane.data());
}

// One bit per plane byte: offset 130 is bit 2 of word 2. An empty list means nothing was
// overtaken.
bool Overtaken(const std::vector<std::uint64_t>& bits, std::size_t offset) {
  return !bits.empty() && (bits[offset / 64] >> (offset % 64) & 1u) != 0;
}

void SwapBytes(std::span<std::uint8_t> plane, TByteSwap& part) {
  for (std::size_t i = 0; i < part.Offsets.size(); ++i)
    std::swap(plane[part.Offsets[i]], part.Bytes[i]);
}

void SwapPacked(std::span<std::uint8_t> plane, TPackedSwap& part) {
  std::vector<std::uint8_t> kept(plane.size());
  // Unpacked into a buffer of its own, so a failure leaves both plane and record as they were.
  if (!Unpack(part.Packed, kept))
    return;
  if (!part.Overtaken.empty()) {
    // Overtaken bytes take their present value, so the copy below writes them back unchanged. The
    // marks stay in the record and protect the same bytes at the next swap.
    for (std::size_t i = 0; i < plane.size(); ++i) {
      if (Overtaken(part.Overtaken, i))
        kept[i] = plane[i];
    }
  }
  // Must come before the copy: the present plane becomes the kept one for the opposite step.
  part.Packed = Pack(plane);
  std::memcpy(plane.data(), kept.data(), plane.size());
}

// The cell texts a TextKey names.
TCellTexts TextsOfKey(TMapStore& store, TMapKind kind, std::uint32_t key) {
  // Undoes TextKey digit by digit: 1234506 gives y 7, x 46, level 3 and map 12.
  const int y = static_cast<int>(key % 100) + 1;
  const int x = static_cast<int>(key / 100 % 100) + 1;
  const int level = static_cast<int>(key / 10000 % 10);
  const int map = static_cast<int>(key / 100000);
  return store.LutAt(kind, map, level, x, y);
}

// Where a cell has no mob text, a blank one stands in, so such cells compare and swap like the
// others.
TLutMob ReadTexts(TMapStore& store, TMapKind kind, std::uint32_t key) {
  const TCellTexts texts = TextsOfKey(store, kind, key);
  return {texts.Loot, texts.Mob != nullptr ? *texts.Mob : TLut{}};
}

void WriteTexts(TMapStore& store, TMapKind kind, std::uint32_t key, const TLutMob& value) {
  TCellTexts texts = TextsOfKey(store, kind, key);
  texts.Loot = value.Loot;
  if (texts.Mob != nullptr)
    *texts.Mob = value.Mob;
}

// Removes from a sorted key list (with its values) every key of `claimed`.
template <class Value>
void EraseClaimed(std::vector<std::uint32_t>& keys, std::vector<Value>& values,
                  const std::vector<std::uint32_t>& claimed) {
  // Both lists are sorted, so ranges that do not meet have no key in common.
  if (keys.empty() || claimed.empty() || claimed.back() < keys.front() ||
      claimed.front() > keys.back()) {
    return;
  }
  std::size_t kept = 0;
  auto next = claimed.begin();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    // Keys ascend, so each search can start where the last one stopped.
    next = std::lower_bound(next, claimed.end(), keys[i]);
    if (next != claimed.end() && *next == keys[i])
      continue;
    // Survivors move down in place; kept never passes i, so no unread entry is overwritten. Keys
    // 3, 5, 8 with 5 claimed leave 3, 8.
    keys[kept] = keys[i];
    values[kept] = std::move(values[i]);
    ++kept;
  }
  keys.resize(kept);
  values.resize(kept);
}

}  // namespace

std::span<std::uint8_t> PlaneBytes(TMapStore& store, TMapKind kind, TPlane plane) {
  if (plane == plCells) {
    if (kind == mkForest)
      return BytesOf(store.Forests());
    return BytesOf(store.LevelSets(kind));
  }
  if (kind == mkForest)
    return BytesOf(store.ForestVisits());
  return BytesOf(store.LevelVisits(kind));
}

// Gives the offset of the cell's first byte; the rest of the cell follows it in the plane.
std::uint32_t CellPlaneOffset(TMapStore& store, TMapKind kind, int map, int level, int x, int y) {
  return OffsetIn(PlaneBytes(store, kind, plCells), &store.CellAt(kind, map, level, x, y));
}

std::uint32_t VisitPlaneOffset(TMapStore& store, TMapKind kind, int map, int level, int x, int y) {
  return OffsetIn(PlaneBytes(store, kind, plVisits), &store.VisitAt(kind, map, level, x, y));
}

std::uint32_t TextKey(int map, int level, int x, int y) {
  // Keys stay distinct only while level is 0 to 9 and x and y are 1 to 100; beyond that one part
  // would carry into the next.
  return static_cast<std::uint32_t>(((map * 10 + level) * 100 + (x - 1)) * 100 + (y - 1));
}

bool TUndoRecord::Empty() const {
  return Bytes.empty() && Packed.empty() && Markers.empty() && Texts.empty() && !Route;
}

// Counts capacity rather than size, since that is what the vectors and strings have reserved. The
// factors 4 and 8 are the bytes of one offset and of one word of marks.
std::size_t TUndoRecord::HeldBytes() const {
  std::size_t held = sizeof *this + Name.File.capacity();
  for (const TByteSwap& part : Bytes)
    held += sizeof part + part.Offsets.capacity() * 4 + part.Bytes.capacity();
  for (const TPackedSwap& part : Packed)
    held += sizeof part + part.Packed.capacity() + part.Overtaken.capacity() * 8;
  for (const TMarkerSwap& part : Markers) {
    held += sizeof part + part.Markers.Items.capacity() * sizeof(TMarker);
    for (const TMarker& marker : part.Markers.Items)
      held += marker.Text.capacity();
  }
  for (const TTextEntry& entry : Texts) {
    held += sizeof entry + entry.Texts.Loot.Text.capacity() + entry.Texts.Loot.Script.capacity() +
            entry.Texts.Mob.Text.capacity() + entry.Texts.Mob.Script.capacity();
  }
  return held;
}

// Each part is exchanged on its own, and the record afterwards holds what the store had. Calling
// it again with the same record therefore reverses it.
void Swap(TMapStore& store, TRouteEnds& route, TUndoRecord& record) {
  for (TByteSwap& part : record.Bytes)
    SwapBytes(PlaneBytes(store, record.Kind, part.Plane), part);
  for (TPackedSwap& part : record.Packed)
    SwapPacked(PlaneBytes(store, record.Kind, part.Plane), part);
  for (TMarkerSwap& part : record.Markers)
    std::swap(store.MarkersOf(record.Kind, part.Map), part.Markers);
  for (TTextEntry& entry : record.Texts) {
    // Read before the write, which would otherwise destroy the text the record has to keep.
    TLutMob current = ReadTexts(store, record.Kind, entry.Key);
    WriteTexts(store, record.Kind, entry.Key, entry.Texts);
    entry.Texts = std::move(current);
  }
  if (record.Route)
    std::swap(route, *record.Route);
}

// Equal offsets in another kind mean other cells, so a record of a different kind is left alone.
// Markers and the route are not subject to claims.
void Claim(TUndoRecord& record, const TClaims& claims) {
  if (record.Kind != claims.Kind)
    return;
  for (TByteSwap& part : record.Bytes)
    EraseClaimed(part.Offsets, part.Bytes, part.Plane == plCells ? claims.Cells : claims.Visits);
  // Parts left without bytes go, so that Empty can tell when a record has nothing more to give
  // back.
  std::erase_if(record.Bytes, [](const TByteSwap& part) { return part.Offsets.empty(); });
  for (TPackedSwap& part : record.Packed) {
    const auto& claimed = part.Plane == plCells ? claims.Cells : claims.Visits;
    if (claimed.empty())
      continue;
    // The marks are allocated at the first claim, rounded up to whole words: 130 bytes need 3.
    if (part.Overtaken.empty()) {
      const std::size_t planeBytes =
          part.Plane == plCells ? CellBlockBytes(record.Kind) : VisitBlockBytes(record.Kind);
      part.Overtaken.assign((planeBytes + 63) / 64, 0);
    }
    for (std::uint32_t offset : claimed)
      part.Overtaken[offset / 64] |= std::uint64_t{1} << (offset % 64);
  }
  if (!claims.Texts.empty() && !record.Texts.empty()) {
    std::erase_if(record.Texts, [&](const TTextEntry& entry) {
      return std::binary_search(claims.Texts.begin(), claims.Texts.end(), entry.Key);
    });
  }
}

// Must run before the change, as it reads the bytes the store holds now. The range has to lie
// inside the plane.
void TSpotCapture::AddRange(std::uint32_t offset, std::uint32_t count) {
  const std::span<std::uint8_t> plane = PlaneBytes(Store, Kind, Plane);
  for (std::uint32_t i = offset; i < offset + count; ++i) {
    Offsets.push_back(i);
    Before.push_back(plane[i]);
  }
}

TByteSwap TSpotCapture::Changed() const {
  const std::span<std::uint8_t> plane = PlaneBytes(Store, Kind, Plane);
  std::vector<std::pair<std::uint32_t, std::uint8_t>> taken;
  for (std::size_t i = 0; i < Offsets.size(); ++i)
    taken.emplace_back(Offsets[i], Before[i]);
  // A byte taken twice keeps its first (oldest) value.
  std::stable_sort(taken.begin(), taken.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  taken.erase(std::unique(taken.begin(), taken.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              taken.end());
  TByteSwap part{Plane, {}, {}};
  for (const auto& [offset, byte] : taken) {
    // Only the net change counts: a byte taken as 1, later as 2 and now 1 again is left out.
    if (plane[offset] == byte)
      continue;
    part.Offsets.push_back(offset);
    part.Bytes.push_back(byte);
  }
  return part;
}

// Copies the whole plane but keeps a reference to the store, which must outlive the capture.
TPlaneCapture::TPlaneCapture(TMapStore& store, TMapKind kind, TPlane plane)
    : Store(store), Kind(kind), Plane(plane) {
  const std::span<std::uint8_t> bytes = PlaneBytes(store, kind, plane);
  Before.assign(bytes.begin(), bytes.end());
}

bool TPlaneCapture::AddChanged(TUndoRecord& record) const {
  const std::span<std::uint8_t> now = PlaneBytes(Store, Kind, Plane);
  TByteSwap sparse{Plane, {}, {}};
  for (std::size_t i = 0; i < now.size(); ++i) {
    if (now[i] == Before[i])
      continue;
    sparse.Offsets.push_back(static_cast<std::uint32_t>(i));
    sparse.Bytes.push_back(Before[i]);
  }
  if (sparse.Offsets.empty())
    return false;
  // Many changed bytes: the old plane compressed is the smaller keep.
  if (sparse.Offsets.size() > kSparseLimit) {
    std::vector<std::uint8_t> packed = Pack(Before);
    // A sparse entry costs five bytes, four of offset and one of value. With 3000 changes the
    // packed plane must be under 15000 bytes; otherwise, or when packing failed, the sparse form
    // is kept.
    if (!packed.empty() && packed.size() < sparse.Offsets.size() * 5) {
      record.Packed.push_back({Plane, std::move(packed), {}});
      return true;
    }
  }
  sparse.Offsets.shrink_to_fit();
  sparse.Bytes.shrink_to_fit();
  record.Bytes.push_back(std::move(sparse));
  return true;
}

TTextCapture::TTextCapture(TMapStore& store, TMapKind kind, int onlyMap, int onlyLevel)
    : Store(store), Kind(kind) {
  const int size = TMapStore::MapSize(kind);
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) {
    if (!store.HoldsTexts(kind, map))
      continue;
    for (int level = 0; level < TMapStore::LevelCount(kind); ++level) {
      if ((onlyMap >= 0 && map != onlyMap) || (onlyLevel >= 0 && level != onlyLevel))
        continue;
      for (int x = 1; x <= size; ++x) {
        for (int y = 1; y <= size; ++y) {
          const TLutMob texts = store.TextsAt(kind, map, level, x, y);
          // Blank cells are not kept, so AddChanged looks only at cells that had a text at this
          // point.
          if (texts == TLutMob{})
            continue;
          Places.push_back({map, level, x, y});
          Before.push_back(texts);
        }
      }
    }
  }
}

bool TTextCapture::AddChanged(TUndoRecord& record) const {
  bool changed = false;
  for (std::size_t i = 0; i < Places.size(); ++i) {
    const TPlace& place = Places[i];
    const std::uint32_t key = TextKey(place.Map, place.Level, place.X, place.Y);
    if (ReadTexts(Store, Kind, key) == Before[i])
      continue;
    record.Texts.push_back({key, Before[i]});
    changed = true;
  }
  // Sorts the whole list, including entries the record held before, to keep its order by key.
  std::sort(record.Texts.begin(), record.Texts.end(),
            [](const TTextEntry& a, const TTextEntry& b) { return a.Key < b.Key; });
  return changed;
}

std::vector<std::uint8_t> Pack(std::span<const std::uint8_t> bytes) {
  // compressBound is the worst case, so the buffer always has room. On return size holds the
  // length really used, and the vector is cut to it.
  uLongf size = compressBound(bytes.size());
  std::vector<std::uint8_t> packed(size);
  if (compress2(packed.data(), &size, bytes.data(), bytes.size(), Z_DEFAULT_COMPRESSION) != Z_OK)
    return {};
  packed.resize(size);
  packed.shrink_to_fit();
  return packed;
}

bool Unpack(const std::vector<std::uint8_t>& packed, std::span<std::uint8_t> out) {
  uLongf size = out.size();
  // A shorter result is refused as well, since the caller needs every byte of the plane. On
  // failure out may be partly written.
  return uncompress(out.data(), &size, packed.data(), packed.size()) == Z_OK && size == out.size();
}

}  // namespace kronvel
