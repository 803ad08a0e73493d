// Merge file reading: any bytes as the zlib stream of a cell block. A
// refused stream must leave the maps as they were.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "map/MapMerge.h"

using namespace kronvel;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::unique_ptr<TMapStore> store = TMapStore::Create();
  const std::vector<std::uint8_t> image(data, data + size);
  const TMapKind kind = size % 2 == 0 ? mkLabyrinth : mkForest;
  const TMapCell first = store->CellAt(kind, 0, 0, 1, 1);
  const TMapCell last = store->CellAt(kind, TMapStore::MapCount(kind) - 1, 0, 30, 30);
  const TStatus status = MergeImage(*store, kind, image, "fuzz.qrx");
  if (!status && (store->CellAt(kind, 0, 0, 1, 1) != first ||
                  store->CellAt(kind, TMapStore::MapCount(kind) - 1, 0, 30, 30) != last)) {
    std::abort();
  }
  return 0;
}
