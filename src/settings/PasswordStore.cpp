/*
 * Converts the password between its stored block and UTF-8 text. On reading, the block's first
 * byte picks the path: an earlier block is inflated, nibble-swapped and trimmed, a sealed one is
 * tried against the keys of the key chain until one opens it. Reading can also write, because an
 * earlier block that decodes goes straight through StorePassword. Inside both kinds of block the
 * text is Windows-1251.
 */
#include "settings/PasswordStore.h"

#include <sodium.h>
#include <zlib.h>

#include <cstdlib>
#include <limits>

#include "core/CodePage1251.h"
#include "core/TextTools.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

constexpr std::size_t kNonceBytes = crypto_secretbox_NONCEBYTES;
constexpr std::size_t kMacBytes = crypto_secretbox_MACBYTES;

// sodium_init returns 1 when the library is already set up, so calling this before each use is
// fine; a negative result is the failure.
void EnsureSodium() {
  if (sodium_init() < 0)
    std::abort();
}

// The swap is its own inverse: 0x14 becomes 0x41, the cast dropping the bits shifted past the low
// eight.
std::uint8_t SwapNibbles(std::uint8_t byte) {
  return static_cast<std::uint8_t>((byte << 4) | (byte >> 4));
}

// Inflates into a buffer one byte larger than the form, so a longer stream is
// noticed without inflating more of it.
std::optional<std::vector<std::uint8_t>> InflateEarlierForm(
    const std::vector<std::uint8_t>& block) {
  std::vector<std::uint8_t> out(kEarlierFormBytes + 1);
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK)
    return std::nullopt;
  stream.next_in = const_cast<Bytef*>(block.data());
  stream.avail_in = static_cast<uInt>(block.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  // Z_STREAM_END means the whole stream fitted. A stream of 51 bytes still reaches it and is
  // refused by the count; a longer or cut-off one does not reach it.
  const int result = inflate(&stream, Z_FINISH);
  const std::size_t produced = out.size() - stream.avail_out;
  inflateEnd(&stream);
  if (result != Z_STREAM_END || produced != kEarlierFormBytes) {
    sodium_memzero(out.data(), out.size());
    return std::nullopt;
  }
  out.resize(produced);
  return out;
}

}  // namespace

std::optional<std::string> ReadEarlierPassword(const std::vector<std::uint8_t>& block) {
  if (block.empty() || block.front() != kEarlierFormFirstByte)
    return std::nullopt;
  // zlib counts input in uInt; a larger size would be cut by the cast in InflateEarlierForm.
  if (block.size() > std::numeric_limits<uInt>::max())
    return std::nullopt;
  auto bytes = InflateEarlierForm(block);
  if (!bytes)
    return std::nullopt;
  std::string text;
  for (std::uint8_t byte : *bytes)
    text.push_back(static_cast<char>(SwapNibbles(byte)));
  sodium_memzero(bytes->data(), bytes->size());
  // Without the unsigned cast, Cyrillic letters (0xC0 and up) would be negative where char is
  // signed and be trimmed as blanks.
  std::string password = Cp1251ToUtf8(
      TrimmedWhere(text, [](char c) { return static_cast<unsigned char>(c) <= 0x20; }));
  sodium_memzero(text.data(), text.size());
  return password;
}

std::vector<std::uint8_t> SealPassword(std::string_view password, const TSecretKey& key) {
  EnsureSodium();
  std::string plain = Utf8ToCp1251(password);
  // An eight-letter password gives 1 + 24 + 16 + 8 = 49 bytes.
  std::vector<std::uint8_t> block(1 + kNonceBytes + kMacBytes + plain.size());
  block[0] = kSealedFormHeader;
  std::uint8_t* nonce = block.data() + 1;
  // A nonce must not repeat under one key, so each sealing draws a new one and stores it in the
  // block for opening.
  randombytes_buf(nonce, kNonceBytes);
  crypto_secretbox_easy(nonce + kNonceBytes, reinterpret_cast<const unsigned char*>(plain.data()),
                        plain.size(), nonce, key.Data());
  sodium_memzero(plain.data(), plain.size());
  return block;
}

std::optional<std::string> OpenSealedPassword(const std::vector<std::uint8_t>& block,
                                              const TSecretKey& key) {
  EnsureSodium();
  // The size test keeps the subtractions below from wrapping; the shortest block accepted, 41
  // bytes, holds an empty password.
  if (block.size() < 1 + kNonceBytes + kMacBytes || block[0] != kSealedFormHeader) {
    return std::nullopt;
  }
  const std::uint8_t* nonce = block.data() + 1;
  const std::uint8_t* sealed = nonce + kNonceBytes;
  const std::size_t sealedSize = block.size() - 1 - kNonceBytes;
  std::string plain(sealedSize - kMacBytes, '\0');
  // The authentication tag is checked here, so a wrong key fails instead of yielding garbage;
  // ReadStoredPassword relies on that to try key after key.
  if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(plain.data()), sealed, sealedSize,
                                 nonce, key.Data()) != 0) {
    return std::nullopt;
  }
  std::string password = Cp1251ToUtf8(plain);
  sodium_memzero(plain.data(), plain.size());
  return password;
}

std::string ReadStoredPassword(TIniFile& file, TKeyChain& keys) {
  const auto block = ReadSetting(file, setting::Psw);
  if (!block || block->empty())
    return "";
  if (block->front() == kEarlierFormFirstByte) {
    std::optional<std::string> earlier = ReadEarlierPassword(*block);
    // The earlier form is no protection: it is sealed as soon as it is read.
    // Without a key it stays as it is, to be sealed at a later read.
    if (earlier)
      StorePassword(file, keys, *earlier);
    return earlier.value_or("");
  }
  if (block->front() != kSealedFormHeader)
    return "";
  for (const TSecretKey& key : keys.FindKeys()) {
    if (auto password = OpenSealedPassword(*block, key))
      return *password;
  }
  return "";
}

TStatus StorePassword(TIniFile& file, TKeyChain& keys, std::string_view password) {
  // Handled before a key is asked for, so clearing the password neither needs nor creates one.
  if (password.empty())
    return WriteSetting(file, setting::Psw, std::vector<std::uint8_t>());
  auto key = keys.FindOrCreateKey();
  if (!key)
    return TError{"The password was not saved. " + key.Message()};
  return WriteSetting(file, setting::Psw, SealPassword(password, *key));
}

}  // namespace kronvel
