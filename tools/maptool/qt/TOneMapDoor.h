#pragma once

#include <memory>

#include "map/TMapDoor.h"

namespace kronvel::maptool {

// The door of a map server client that is to change one map of a store: what
// the server sends of any other map (the reply of the map asked for behind
// it, cells relayed) goes to a scratch store of its own, so that the other
// maps of the store stay as they were. Every other change reaches the store.
class TOneMapDoor final : public TMapDoor {
 public:
  TOneMapDoor(TMapStore& store, TMapKind kind, int map);

  const TMapStore& Store() const override { return Target.Store(); }
  TChangeSet Apply(const TMapChange& change) override;

 private:
  bool IsTheMap(int kind, int map) const { return kind == Kind && map == Map; }
  TChangeSet ApplyWholeMap(const TMapChange& change);

  TStoreDoor Target;
  TMapKind Kind;
  int Map;
  std::unique_ptr<TMapStore> Scratch = TMapStore::Create();
  TStoreDoor Aside{*Scratch};
};

}  // namespace kronvel::maptool
