#pragma once

#include <string_view>

#include "pages/TPageState.h"

namespace kronvel {

// Tallies a picked-up loot text such as "(3) Кристалл": the name after the
// first ")" and the amount between the first character and that ")" (-1
// when it is no whole number). Empty texts, empty names and chests are not
// tallied. True when the list changed, so its view needs a refresh.
bool AddCollectedLoot(TGettingLut& gettingLut, std::string_view lootText);

// "Очистить": the list becomes empty.
void ClearCollectedLoot(TGettingLut& gettingLut);

}  // namespace kronvel
