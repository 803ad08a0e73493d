// Map file loading. The first byte picks the kind; the rest is the part of
// the file after the cell block (list count and marker lists), since that is
// where the layout is told apart and checked. A refused image must leave the
// store as it was: its cells stay blank (the image's block is all 6) and its
// marker lists stay empty.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "map/CellBlock.h"
#include "map/MapFile.h"

using namespace kronvel;

namespace {

bool StoreIsBlank(TMapStore& store, TMapKind kind) {
  const int size = TMapStore::MapSize(kind);
  const int last = TMapStore::MapCount(kind) - 1;
  const int lastLevel = TMapStore::LevelCount(kind) - 1;
  if (store.CellAt(kind, 0, 0, 1, 1) != TMapStore::BlankCell(kind, 1, 1)) return false;
  if (store.CellAt(kind, last, lastLevel, size, size) != TMapStore::BlankCell(kind, size, size)) {
    return false;
  }
  for (int map = 0; map <= last; ++map) {
    if (!store.MarkersOf(kind, map).Items.empty()) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static std::unique_ptr<TMapStore> store = TMapStore::Create();
  const auto kind = static_cast<TMapKind>(data[0] % 3);
  std::vector<std::uint8_t> image(CellBlockBytes(kind), 6);
  image.insert(image.end(), data + 1, data + size);
  const TStatus status = LoadMapImage(*store, kind, image, "fuzz.qrx");
  if (!status) {
    if (!StoreIsBlank(*store, kind)) std::abort();
    return 0;
  }
  // What was accepted is written back in the same layout and size.
  if (BuildMapFileImage(*store, kind).size() != image.size()) std::abort();
  store->ResetMaps();
  for (int map = 0; map < TMapStore::MapCount(kind); ++map) store->MarkersOf(kind, map).Items.clear();
  return 0;
}
