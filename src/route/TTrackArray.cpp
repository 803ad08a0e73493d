/*
 * Builds the text of a route by walking Points in stored order; Count is not consulted.
 */
#include "route/TTrackArray.h"

namespace kronvel {

std::string RouteText(const TTrackArray& route) {
  std::string text;
  for (const TTrackPoint& point : route.Points) {
    text += ' ';
    text += std::to_string(point.X);
    text += 'x';
    text += std::to_string(point.Y);
  }
  return text;
}

}  // namespace kronvel
