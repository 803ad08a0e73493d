#pragma once

#include "map/MapRecords.h"

namespace kronvel::test {

// A cell seen with the four sides given, nothing else on it.
inline TMapCell KnownCell(TWallKind top, TWallKind right, TWallKind bottom, TWallKind left) {
  TMapCell cell;
  cell.Top = top;
  cell.Right = right;
  cell.Bottom = bottom;
  cell.Left = left;
  cell.Known = 1;
  return cell;
}

}  // namespace kronvel::test
