/*
 * Feeds arbitrary bytes to ShortcutAddress and traps if the address exceeds
 * kShortcutAddressMaxChars times four, counted in bytes.
 */
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "browser/Favorites.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string address =
      kronvel::ShortcutAddress(std::string_view(reinterpret_cast<const char*>(data), size));
  if (address.size() > kronvel::kShortcutAddressMaxChars * 4)
    __builtin_trap();
  return 0;
}
