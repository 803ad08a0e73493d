// A page snapshot from the browser layer, read and replayed as a page update
// on every map kind, in both browser modes.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "pages/PageUpdate.h"

namespace {

kronvel::TMapStore& Store() {
  static auto store = kronvel::TMapStore::Create();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  auto snapshot = ParsePageSnapshot(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!snapshot)
    return 0;
  TMapStore& store = Store();
  TPageState state;
  state.MobList.Items = {"Скелет", "Гоблин", ""};
  const TGridRange grid{5, 5, 12, 9, 42, 42};
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    for (bool external : {false, true}) {
      store.MapKind = kind;
      store.ShownLevel = store.PlayerLevel = store.LastPageLevel = 0;
      store.PlayerX = store.PlayerY = -1;
      const TPageUpdateResult result =
          PageUpdate(store, state, PageUpdateInputOf(*snapshot, external, grid));
      if (result.Scroll && (result.Scroll->LeftCol < 0 || result.Scroll->TopRow < 0)) {
        __builtin_trap();
      }
    }
  }
  return 0;
}
