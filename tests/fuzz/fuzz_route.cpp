// Route search on a castle level whose side and trap bytes come straight
// from the input, as a loaded map file can hold them: the search must stay
// inside its grids and agree with the generation-by-generation wave, and its
// route be the plain walk back's where that one is sound.

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../route/LiteralFindTrack.h"
#include "route/TRouteFinder.h"

namespace {

using namespace kronvel;

// A small corner of the level, so that short inputs make whole mazes.
constexpr int kSpan = 12;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 5)
    return 0;
  static TMapStore& store = *TMapStore::Create().release();
  static TRouteFinder finder;
  static testing::TLiteralFindTrack literal;
  store.MapKind = mkCastle;
  const std::uint8_t options = data[0];
  // Start and finish anywhere from -1 to kSpan + 1, so off the map too.
  const TGridCell start{data[1] % (kSpan + 3) - 1, data[2] % (kSpan + 3) - 1};
  const TGridCell finish{data[3] % (kSpan + 3) - 1, data[4] % (kSpan + 3) - 1};
  std::size_t at = 5;
  for (int x = 1; x <= 40; ++x) {
    for (int y = 1; y <= 40; ++y) {
      TMapCell& cell = store.CellAt(mkCastle, 0, 0, x, y);
      cell = TMapStore::BlankCell(mkCastle, x, y);
      if (x > kSpan || y > kSpan || at + 5 > size)
        continue;
      cell.Top = static_cast<TWallKind>(data[at]);
      cell.Right = static_cast<TWallKind>(data[at + 1]);
      cell.Bottom = static_cast<TWallKind>(data[at + 2]);
      cell.Left = static_cast<TWallKind>(data[at + 3]);
      cell.Trap = data[at + 4] & 1;
      at += 5;
    }
  }
  const bool passDoors = (options & 1) != 0;
  const bool passTraps = (options & 2) != 0;
  finder.TrackLevel = 0;
  TTrackArray route;
  const bool found =
      finder.FindTrack(store, start, finish, passDoors, passTraps, route, false).Found;
  TTrackArray expected;
  literal.StopWhenIdle = true;
  const bool expectedFound = literal.FindTrack(store, 0, start.X, start.Y, finish.X, finish.Y,
                                               passDoors, passTraps, expected);
  if (found != expectedFound)
    std::abort();
  // The plain walk back's route where it is sound, else a sound one.
  if (found && !(literal.IsSound(expected) ? route == expected : literal.IsSound(route)))
    std::abort();
  if (!found && !route.Points.empty())
    std::abort();
  return 0;
}
