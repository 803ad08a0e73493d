#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "settings/TIniFile.h"
#include "settings/TSecretKey.h"

namespace kronvel {

// The game password in Login/"Psw". Written sealed for the user; the earlier
// compressed form, recognised by its first byte 0x78, is still read. Nothing
// here puts the password into a message.

inline constexpr std::uint8_t kEarlierFormFirstByte = 0x78;
// First byte of a sealed block: never the first byte of the earlier form.
inline constexpr std::uint8_t kSealedFormHeader = 0x4B;
static_assert(kSealedFormHeader != kEarlierFormFirstByte);
// The earlier form inflates to this many bytes.
inline constexpr std::size_t kEarlierFormBytes = 50;

// The password of an earlier-form block (UTF-8); nothing when the block does
// not inflate to exactly 50 bytes.
std::optional<std::string> ReadEarlierPassword(const std::vector<std::uint8_t>& block);

// The sealed form: header byte, nonce, then the password's Windows-1251 bytes
// sealed under the key (libsodium secret box).
std::vector<std::uint8_t> SealPassword(std::string_view password, const TSecretKey& key);
// Nothing when the block was not sealed under this key or is damaged.
std::optional<std::string> OpenSealedPassword(const std::vector<std::uint8_t>& block,
                                              const TSecretKey& key);

// The stored password, or the empty text when there is none or it cannot be
// read (another user's key, a damaged value, no key). A password read in the
// earlier form is written back sealed at once.
std::string ReadStoredPassword(TIniFile& file, TKeyChain& keys);
// Writes the password sealed; an empty text writes an empty value.
TStatus StorePassword(TIniFile& file, TKeyChain& keys, std::string_view password);

}  // namespace kronvel
