#pragma once

// Comparing what the program knows of a cell's sides with the demo game's
// truth.

#include <sstream>
#include <string>

#include "map/MapRecords.h"

namespace kronvel::test {

inline std::string Sides(const TMapCell& cell) {
  std::ostringstream text;
  text << int(cell.Top) << ',' << int(cell.Left) << ',' << int(cell.Right) << ','
       << int(cell.Bottom);
  return text.str();
}

inline bool SameSides(const TMapCell& a, const TMapCell& b) {
  return a.Top == b.Top && a.Left == b.Left && a.Right == b.Right && a.Bottom == b.Bottom;
}

// Every known side of the cell is the true one.
inline bool KnownSidesTrue(const TMapCell& known, const TMapCell& real) {
  const auto same = [](TWallKind seen, TWallKind truth) {
    return seen == wkUnknown || seen == truth;
  };
  return same(known.Top, real.Top) && same(known.Left, real.Left) &&
         same(known.Right, real.Right) && same(known.Bottom, real.Bottom);
}

}  // namespace kronvel::test
