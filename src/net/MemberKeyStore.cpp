/*
 * Keeps one optional member key in the settings file as a sealed block. Writing turns the key into
 * text and seals it; reading opens the block and parses the text back. In both directions the
 * plain text is wiped once it is used.
 */
#include "net/MemberKeyStore.h"

#include <sodium.h>

#include <string>

#include "settings/PasswordStore.h"
#include "settings/SettingsKeys.h"

namespace kronvel {

std::optional<TMemberKey> ReadStoredMemberKey(TIniFile& file, TKeyChain& keys) {
  const auto block = ReadSetting(file, setting::MemberKey);
  if (!block || block->empty())
    return std::nullopt;
  // The first key that opens the block decides: if its text is no member key, the result is
  // nothing and the remaining keys are not tried.
  for (const TSecretKey& key : keys.FindKeys()) {
    if (std::optional<std::string> text = OpenSealedPassword(*block, key)) {
      std::optional<TMemberKey> member = ReadMemberKeyText(*text);
      sodium_memzero(text->data(), text->size());
      return member;
    }
  }
  return std::nullopt;
}

TStatus StoreMemberKey(TIniFile& file, TKeyChain& keys, const std::optional<TMemberKey>& key) {
  if (!key)
    return WriteSetting(file, setting::MemberKey, std::vector<std::uint8_t>());
  auto sealing = keys.FindOrCreateKey();
  if (!sealing)
    return TError{"The member key was not saved. " + sealing.Message()};
  std::string text = MemberKeyText(*key);
  TStatus written = WriteSetting(file, setting::MemberKey, SealPassword(text, *sealing));
  sodium_memzero(text.data(), text.size());
  return written;
}

}  // namespace kronvel
