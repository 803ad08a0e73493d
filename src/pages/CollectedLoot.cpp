/*
 * Keeps a running tally of collected loot by name, reading an amount and a name from each loot
 * text and adding to an existing entry or appending a new one.
 */
#include "pages/CollectedLoot.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "pages/PageText.h"

namespace kronvel {
namespace {

std::int32_t AddClamped(std::int32_t sum, std::int32_t amount) {
  // Counts stay within 32 bits: a run of huge amounts sticks at the limit.
  const std::int64_t wide = std::int64_t{sum} + amount;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      wide, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// "(12) Gold" gives 12: the first character is skipped and the text before the first ")" is
// parsed. Without a ")", with one at the very start, or with no number there, the result is -1.
std::int32_t LootAmount(std::string_view text) {
  const std::size_t close = text.find(')');
  if (close == std::string_view::npos)
    return -1;
  // From the second character up to the one before the first ")".
  const std::string_view afterFirst = DropCharacters(text, 1);
  // Counted in bytes, since the first character may take more than one.
  const std::size_t firstLength = text.size() - afterFirst.size();
  if (close < firstLength)
    return -1;
  const auto amount = ParseWholeNumber(TrimBlanks(text.substr(firstLength, close - firstLength)));
  return amount ? *amount : -1;
}

}  // namespace

bool AddCollectedLoot(TGettingLut& gettingLut, std::string_view lootText) {
  if (lootText.empty())
    return false;
  const std::string_view name = TrimBlanks(TextAfter(lootText, ")"));
  if (name.empty() || Contains(name, "Сундук"))
    return false;
  const std::int32_t amount = LootAmount(lootText);
  for (TGLut& entry : gettingLut.Items) {
    // Names must match exactly, so a different spelling gets its own entry.
    if (entry.Name == name) {
      entry.Count = AddClamped(entry.Count, amount);
      return true;
    }
  }
  gettingLut.Items.push_back(TGLut{std::string(name), amount});
  return true;
}

void ClearCollectedLoot(TGettingLut& gettingLut) {
  gettingLut.Items.clear();
}

}  // namespace kronvel
