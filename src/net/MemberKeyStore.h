#pragma once

// The map server member key in Setups/"MemberKey", sealed under the same key
// as the game password. Nothing here puts the key into a message.

#include <optional>

#include "core/Result.h"
#include "net/MemberProof.h"
#include "settings/TIniFile.h"
#include "settings/TSecretKey.h"

namespace kronvel {

// Nothing when none is stored or it cannot be opened (another user's key, a
// damaged value, no key).
std::optional<TMemberKey> ReadStoredMemberKey(TIniFile& file, TKeyChain& keys);
// Writes the key sealed; none writes an empty value.
TStatus StoreMemberKey(TIniFile& file, TKeyChain& keys, const std::optional<TMemberKey>& key);

}  // namespace kronvel
