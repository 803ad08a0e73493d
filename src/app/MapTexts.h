#pragma once

#include <string>

#include "map/CellHint.h"

namespace kronvel {

// The texts of the map's cells and of the status panels, in the language in
// use.

// A cell's hint: its coordinates ("12x7"), then each line after a carriage
// return, its label's text first.
std::string CellHintText(const TCellHint& hint);

// Status panel 0: the known percentage of the shown level.
std::string KnownPercentText(int percent);

// Status panel 1: the stamina in percent.
std::string StaminaPanelText(int stamina);

}  // namespace kronvel
