#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Result.h"

namespace kronvel {

inline constexpr std::size_t kSecretKeyBytes = 32;

// The per-user key that seals the stored password. Its bytes are wiped when
// the key goes out of use.
class TSecretKey {
 public:
  TSecretKey() = default;
  explicit TSecretKey(const std::array<std::uint8_t, kSecretKeyBytes>& bytes) : Bytes(bytes) {}
  TSecretKey(const TSecretKey& other) = default;
  TSecretKey& operator=(const TSecretKey& other) = default;
  ~TSecretKey();

  // A new key from the system's random source.
  static TSecretKey Random();
  // A key from exactly kSecretKeyBytes bytes.
  static std::optional<TSecretKey> FromBytes(const std::uint8_t* data, std::size_t size);

  const std::uint8_t* Data() const { return Bytes.data(); }
  static constexpr std::size_t Size() { return kSecretKeyBytes; }

 private:
  std::array<std::uint8_t, kSecretKeyBytes> Bytes{};
};

// A place that keeps the key: the desktop keyring, a key file.
class TSecretKeySource {
 public:
  virtual ~TSecretKeySource() = default;
  // The kept key, nothing when this place holds none, an error when the place
  // does not answer.
  virtual TResult<std::optional<TSecretKey>> FindKey() = 0;
  virtual TStatus StoreKey(const TSecretKey& key) = 0;
};

// The places in order of preference. A key is taken from the first place that
// holds one; a new key goes to the first place that takes it.
class TKeyChain {
 public:
  explicit TKeyChain(std::vector<TSecretKeySource*> sources) : Sources(std::move(sources)) {}

  std::optional<TSecretKey> FindKey();
  // Every key the places hold, in order: a password sealed while the keyring
  // did not answer stays readable when it answers again.
  std::vector<TSecretKey> FindKeys();
  TResult<TSecretKey> FindOrCreateKey();

 private:
  std::vector<TSecretKeySource*> Sources;
};

}  // namespace kronvel
