/*
 * Makes, copies and wipes the secret key, and looks for it in an ordered list of sources. A source
 * that answers with an error is passed over like one without a key. Only when no source yields a
 * key is a random one made and offered to each in turn until one stores it.
 */
#include "settings/TSecretKey.h"

#include <sodium.h>

#include <algorithm>
#include <cstdlib>

namespace kronvel {

static_assert(kSecretKeyBytes == crypto_secretbox_KEYBYTES);

TSecretKey::~TSecretKey() {
  sodium_memzero(Bytes.data(), Bytes.size());
}

TSecretKey TSecretKey::Random() {
  // Repeated calls are harmless; without a working random source no key may be made.
  if (sodium_init() < 0)
    std::abort();
  TSecretKey key;
  crypto_secretbox_keygen(key.Bytes.data());
  return key;
}

std::optional<TSecretKey> TSecretKey::FromBytes(const std::uint8_t* data, std::size_t size) {
  if (size != kSecretKeyBytes)
    return std::nullopt;
  TSecretKey key;
  std::copy(data, data + size, key.Bytes.begin());
  return key;
}

std::vector<TSecretKey> TKeyChain::FindKeys() {
  std::vector<TSecretKey> keys;
  for (TSecretKeySource* source : Sources) {
    auto key = source->FindKey();
    // The first test rules out an error, the second an empty answer.
    if (key && *key)
      keys.push_back(**key);
  }
  return keys;
}

std::optional<TSecretKey> TKeyChain::FindKey() {
  for (TSecretKeySource* source : Sources) {
    auto key = source->FindKey();
    if (key && *key)
      return **key;
  }
  return std::nullopt;
}

TResult<TSecretKey> TKeyChain::FindOrCreateKey() {
  if (auto key = FindKey())
    return *key;
  const TSecretKey key = TSecretKey::Random();
  std::string reasons;
  for (TSecretKeySource* source : Sources) {
    const TStatus stored = source->StoreKey(key);
    if (stored)
      return key;
    reasons += " " + stored.Message();
  }
  return TError{"No place to keep the password key." + reasons};
}

}  // namespace kronvel
