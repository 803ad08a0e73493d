#pragma once

#include "map/MapChanges.h"

namespace kronvel {

// Where code that changes the maps hands its changes: it reads the store
// and passes every change through Apply. The window's map model is one,
// keeping the history and telling the views; TStoreDoor serves a bare store
// (tools, tests).
class TMapDoor {
 public:
  virtual ~TMapDoor() = default;
  virtual const TMapStore& Store() const = 0;
  virtual TChangeSet Apply(const TMapChange& change) = 0;
};

// A store and its route's ends without a history.
class TStoreDoor final : public TMapDoor {
 public:
  explicit TStoreDoor(TMapStore& store) : Target(store) {}
  const TMapStore& Store() const override { return Target; }
  TChangeSet Apply(const TMapChange& change) override {
    return kronvel::Apply(Target, Ends, change);
  }

 private:
  TMapStore& Target;
  TRouteEnds Ends;
};

}  // namespace kronvel
