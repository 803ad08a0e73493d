#include "TOneMapDoor.h"

namespace kronvel::maptool {

TOneMapDoor::TOneMapDoor(TMapStore& store, TMapKind kind, int map)
    : Target(store), Kind(kind), Map(map) {}

TChangeSet TOneMapDoor::Apply(const TMapChange& change) {
  if (std::holds_alternative<TWholeMapReceived>(change))
    return ApplyWholeMap(change);
  if (const auto* cell = std::get_if<TServerCellReceived>(&change))
    return IsTheMap(mkLabyrinth, cell->Map) ? Target.Apply(change) : Aside.Apply(change);
  if (const auto* cell = std::get_if<TServerMapCellReceived>(&change)) {
    return IsTheMap(cell->Update.Kind, cell->Update.Index) ? Target.Apply(change)
                                                           : Aside.Apply(change);
  }
  return Target.Apply(change);
}

// Which map a reply is of is known once it is read: every reply is read into
// the scratch store first, and only one of the map read again into the store.
TChangeSet TOneMapDoor::ApplyWholeMap(const TMapChange& change) {
  TChangeSet aside = Aside.Apply(change);
  const bool ofTheMap = aside.WholeMap && aside.WholeMap->Reply &&
                        IsTheMap(aside.WholeMap->Reply->Kind, aside.WholeMap->Reply->Index);
  return ofTheMap ? Target.Apply(change) : aside;
}

}  // namespace kronvel::maptool
