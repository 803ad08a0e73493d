#pragma once

#include <string>

#include "route/LevelNoRoute.h"
#include "route/NoRouteReason.h"

namespace kronvel {

// The texts the route commands show for what the route searches report, in
// the language in use.

// The "no route" box's own text ("str12"): a search that found nothing, and
// nothing tells why.
std::string RouteNotFoundText();

// The text of the "no route" box: the base text and what would find one;
// empty for nrFound.
std::string NoRouteMessage(TNoRouteReason reason);

// "Нечего исследовать", with what would find a cell to explore.
std::string NothingToExploreMessage(TNothingToExploreReason reason);

// The text of the "no route" box of a search across levels: the base text
// and what is missing; empty for lnFound.
std::string LevelNoRouteMessage(const TLevelNoRouteReason& reason);

}  // namespace kronvel
