/*
 * Makes and checks the keyed hash by which a client proves it holds the member key. Both sides run
 * ProofKeyOf's result, the challenge, the nick and the address through the same ProofMessage, so a
 * difference in one byte of them fails the check. The rest turns keys into text and back, and
 * packs nick and proof into a body of fixed size.
 */
#include "net/MemberProof.h"

#include <sodium.h>

#include <cstdlib>
#include <cstring>

#include "core/CodePage1251.h"
#include "core/TextTools.h"

namespace kronvel {
namespace {

// The libsodium calls below take no length for the proof or its key, so these arrays must have
// exactly the sizes the library reads and writes.
static_assert(kProofBytes == crypto_auth_BYTES);
static_assert(kMemberKeyBytes == crypto_auth_KEYBYTES);
static_assert(kMemberKeyBytes >= crypto_generichash_KEYBYTES_MIN);

// What the proof key is derived for: a key derived for anything else is
// another key.
constexpr std::string_view kProofKeyContext = "kronvel map server member proof 1";

void EnsureSodium() {
  if (sodium_init() < 0)
    std::abort();
}

// The authenticated message: the challenge, then each text after its
// length, so that no two (nick, address) pairs give the same bytes.
std::vector<std::uint8_t> ProofMessage(const TChallenge& challenge, std::string_view nick,
                                       std::string_view serverAddress) {
  std::vector<std::uint8_t> message(challenge.begin(), challenge.end());
  for (const std::string_view text : {nick, serverAddress}) {
    const auto length = static_cast<std::uint32_t>(text.size());
    // The length goes lowest byte first: the nick "ab" adds 2, 0, 0, 0 and then its two
    // characters. Both sides must keep this layout, or no proof holds.
    for (int shift = 0; shift < 32; shift += 8)
      message.push_back(static_cast<std::uint8_t>(length >> shift));
    message.insert(message.end(), text.begin(), text.end());
  }
  return message;
}

}  // namespace

TMemberKey::~TMemberKey() {
  sodium_memzero(Bytes.data(), Bytes.size());
}

TMemberKey NewMemberKey() {
  EnsureSodium();
  TMemberKey key;
  randombytes_buf(key.Data(), kMemberKeyBytes);
  return key;
}

TChallenge NewChallenge() {
  EnsureSodium();
  TChallenge challenge;
  randombytes_buf(challenge.data(), challenge.size());
  return challenge;
}

std::string MemberKeyText(const TMemberKey& key) {
  // sodium_bin2hex also writes a closing zero, so 32 bytes need 65 characters; pop_back leaves the
  // 64 digits.
  std::string text(kMemberKeyBytes * 2 + 1, '\0');
  sodium_bin2hex(text.data(), text.size(), key.Data(), kMemberKeyBytes);
  text.pop_back();
  return text;
}

std::optional<TMemberKey> ReadMemberKeyText(std::string_view text) {
  const std::string_view digits = TrimmedOf(text, " \t\r\n");
  if (digits.size() != kMemberKeyBytes * 2)
    return std::nullopt;
  TMemberKey key;
  for (std::size_t i = 0; i < kMemberKeyBytes; ++i) {
    const int high = HexDigitValue(digits[2 * i]);
    const int low = HexDigitValue(digits[2 * i + 1]);
    if (high < 0 || low < 0)
      return std::nullopt;
    // Digits of value 10 and 7 give the byte 10 * 16 + 7 = 167.
    key.Data()[i] = static_cast<std::uint8_t>(high * 16 + low);
  }
  return key;
}

TMemberKey ProofKeyOf(const TMemberKey& memberKey) {
  EnsureSodium();
  TMemberKey proofKey;
  // The context is the hashed message and the member key is the hash key, so the member key cannot
  // be worked back from the result.
  crypto_generichash(proofKey.Data(), kMemberKeyBytes,
                     reinterpret_cast<const unsigned char*>(kProofKeyContext.data()),
                     kProofKeyContext.size(), memberKey.Data(), kMemberKeyBytes);
  return proofKey;
}

TProof MakeProof(const TMemberKey& proofKey, const TChallenge& challenge, std::string_view nick,
                 std::string_view serverAddress) {
  EnsureSodium();
  const std::vector<std::uint8_t> message = ProofMessage(challenge, nick, serverAddress);
  TProof proof;
  crypto_auth(proof.data(), message.data(), message.size(), proofKey.Data());
  return proof;
}

bool ProofHolds(const TMemberKey& proofKey, const TChallenge& challenge, std::string_view nick,
                std::string_view serverAddress, const TProof& proof) {
  EnsureSodium();
  const std::vector<std::uint8_t> message = ProofMessage(challenge, nick, serverAddress);
  return crypto_auth_verify(proof.data(), message.data(), message.size(), proofKey.Data()) == 0;
}

std::vector<std::uint8_t> BuildMemberProofBody(const TMemberProofPacket& packet) {
  std::vector<std::uint8_t> body(kMemberProofBytes);
  // Cut after the conversion, when one character is one byte: at most 20 remain, so the length
  // byte stays below the 21 that ReadMemberProofBody refuses. Unused nick bytes stay 0 from the
  // vector.
  const std::string nick = Utf8ToCp1251(packet.Nick).substr(0, kMemberNickBytes - 1);
  body[0] = static_cast<std::uint8_t>(nick.size());
  std::memcpy(body.data() + 1, nick.data(), nick.size());
  std::memcpy(body.data() + kMemberNickBytes, packet.Proof.data(), kProofBytes);
  return body;
}

std::optional<TMemberProofPacket> ReadMemberProofBody(const std::uint8_t* body, std::size_t size) {
  // The size is tested first, so the length byte is read only from a body that has one.
  if (size != kMemberProofBytes || body[0] >= kMemberNickBytes)
    return std::nullopt;
  TMemberProofPacket packet;
  packet.Nick = Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(body + 1), body[0]));
  std::memcpy(packet.Proof.data(), body + kMemberNickBytes, kProofBytes);
  return packet;
}

}  // namespace kronvel
