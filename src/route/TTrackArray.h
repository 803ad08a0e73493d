#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kronvel {

// One cell of a route: grid column and row (bytes are enough for a 100 x 100
// forest) and the level the search ran on.
struct TTrackPoint {
  std::int32_t Level = 0;
  std::uint8_t X = 0;
  std::uint8_t Y = 0;

  friend bool operator==(const TTrackPoint&, const TTrackPoint&) = default;
};

// A route from the finish (Points[0]) back to the start (the last point);
// each point is a side neighbour of the one before it.
struct TTrackArray {
  std::int32_t Count = 0;  // always Points.size()
  std::vector<TTrackPoint> Points;

  void Clear() {
    Count = 0;
    Points.clear();
  }
  void Append(TTrackPoint point) {
    Points.push_back(point);
    Count = static_cast<std::int32_t>(Points.size());
  }

  friend bool operator==(const TTrackArray&, const TTrackArray&) = default;
};

// The clipboard text of a route: " XxY" for each point in order, so a
// route from (12, 5) to (12, 7) is " 12x5 12x6 12x7"; empty for no route.
std::string RouteText(const TTrackArray& route);

}  // namespace kronvel
