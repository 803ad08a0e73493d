/*
 * Reduces a change set to what has to be shown again, reading its flags and changing nothing. One
 * change may set several flags, so the widest answer is tested first.
 */
#include "view/MapRepaint.h"

namespace kronvel {

TRepaint RepaintOf(const TChangeSet& change, TMapKind shownKind) {
  // WholeKinds has one bit for each map kind, picked by the shift. With WholeMap set the bit is
  // ignored here, and ShownLevel without cells decides instead.
  const bool shownKindWhole = !change.WholeMap && (change.WholeKinds & (1u << shownKind)) != 0;
  if (shownKindWhole || change.Markers || change.Texts || change.Route || change.RouteCleared ||
      change.Selection || change.PageState || (change.ShownLevel && change.Cells.empty())) {
    return rpLevel;
  }
  return change.ShownLevel ? rpCells : rpNone;
}

bool PositionShownAgain(const TChangeSet& change) {
  return change.PositionDisplay;
}

bool OtherPlayersShownAgain(const TChangeSet& change) {
  return change.Selection || change.PageState;
}

TRouteRedraw RouteRedrawOf(const TChangeSet& change) {
  if (change.RouteCleared)
    return rdCleared;
  return change.Route ? rdEnds : rdNone;
}

}  // namespace kronvel
