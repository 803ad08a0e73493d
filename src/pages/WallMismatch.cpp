/*
 * Compares two readings of one cell side by side and counts the pages in a row on which they
 * contradict each other.
 */
#include "pages/WallMismatch.h"

namespace kronvel {
namespace {

// Both sides must be a definite wall or passage: wkWall against wkPassage disagrees, wkWall
// against wkRedDoor does not.
bool Disagree(TWallKind known, TWallKind read) {
  const bool knownSaid = known == wkWall || known == wkPassage;
  const bool readSaid = read == wkWall || read == wkPassage;
  return knownSaid && readSaid && known != read;
}

}  // namespace

bool WallsContradict(const TMapCell& known, const TMapCell& read) {
  if (known.Known == 0)
    return false;
  return Disagree(known.Top, read.Top) || Disagree(known.Right, read.Right) ||
         Disagree(known.Bottom, read.Bottom) || Disagree(known.Left, read.Left);
}

// The pages true, true, none, true give the counts 1, 2, 2, 3, so the fourth call returns true. A
// none leaves the count alone and still reports a run already long enough.
bool TWallMismatchRun::Page(std::optional<bool> contradicts) {
  if (contradicts)
    Pages = *contradicts ? Pages + 1 : 0;
  return Pages >= kPagesInARow;
}

}  // namespace kronvel
