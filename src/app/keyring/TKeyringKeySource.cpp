/*
 * Keeps one secret key as hex text in the desktop keyring through libsecret. Storing and finding
 * share one schema and one purpose attribute, which is how a lookup meets what was stored. Both
 * calls block the calling thread until the keyring answers.
 */
#include "app/keyring/TKeyringKeySource.h"

#include <libsecret/secret.h>
#include <sodium.h>

#include <cstring>
#include <string>

namespace kronvel {
namespace {

// The schema name and the attribute take part in the lookup: changing either, or kPurpose, leaves
// keys stored earlier unfound.
const SecretSchema* KeySchema() {
  static const SecretSchema schema = {
      "org.kronvel.PasswordKey",
      SECRET_SCHEMA_NONE,
      {{"purpose", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
      0,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr,
      nullptr};
  return &schema;
}

constexpr const char* kPurpose = "data.ini password";

// Takes over error and frees it, so the caller must not use it again. A null error gives the
// general sentence alone.
TError KeyringError(GError* error) {
  std::string message = "The desktop keyring does not answer.";
  if (error) {
    message += " ";
    message += error->message;
    g_error_free(error);
  }
  return TError{message};
}

}  // namespace

TResult<std::optional<TSecretKey>> TKeyringKeySource::FindKey() {
  GError* error = nullptr;
  gchar* hex =
      secret_password_lookup_sync(KeySchema(), nullptr, &error, "purpose", kPurpose, nullptr);
  if (error)
    return KeyringError(error);
  // No error and no text: the keyring answered but holds no such key, which is an empty result and
  // not a failure.
  if (!hex)
    return std::optional<TSecretKey>();
  std::uint8_t bytes[kSecretKeyBytes];
  std::size_t length = 0;
  const int decoded =
      sodium_hex2bin(bytes, sizeof bytes, hex, std::strlen(hex), nullptr, &length, nullptr);
  secret_password_free(hex);
  // Without an end pointer, sodium_hex2bin fails on a character that is not hex. A short text
  // still decodes, so its real length goes to FromBytes.
  auto key = decoded == 0 ? TSecretKey::FromBytes(bytes, length) : std::nullopt;
  sodium_memzero(bytes, sizeof bytes);
  if (!key)
    return TError{"The password key in the desktop keyring is damaged."};
  return std::optional<TSecretKey>(*key);
}

TStatus TKeyringKeySource::StoreKey(const TSecretKey& key) {
  // Two hex digits for each byte, and the closing zero.
  char hex[kSecretKeyBytes * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, key.Data(), key.Size());
  GError* error = nullptr;
  const gboolean stored =
      secret_password_store_sync(KeySchema(), SECRET_COLLECTION_DEFAULT, "Kronvel password key",
                                 hex, nullptr, &error, "purpose", kPurpose, nullptr);
  sodium_memzero(hex, sizeof hex);
  if (!stored || error)
    return KeyringError(error);
  return TStatus::Success();
}

}  // namespace kronvel
