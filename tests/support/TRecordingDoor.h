#pragma once

#include <vector>

#include "map/TMapDoor.h"

namespace kronvel::test {

// A bare store's door that keeps whether each change it applied reached the
// level on screen, as the window's map model would tell its views.
class TRecordingDoor final : public TMapDoor {
 public:
  explicit TRecordingDoor(TMapStore& store) : Door(store) {}
  const TMapStore& Store() const override { return Door.Store(); }
  TChangeSet Apply(const TMapChange& change) override {
    TChangeSet out = Door.Apply(change);
    Shown.push_back(out.ShownLevel);
    return out;
  }
  // The changes applied that were on screen.
  int ShownCount() const {
    int count = 0;
    for (const bool shown : Shown)
      count += shown ? 1 : 0;
    return count;
  }

  std::vector<bool> Shown;  // one per change applied

 private:
  TStoreDoor Door;
};

}  // namespace kronvel::test
