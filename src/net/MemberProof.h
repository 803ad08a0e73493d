#pragma once

// Proof of membership on a map server: the server tells a fresh challenge,
// the client answers with a keyed hash of the challenge, its nick and the
// server's address, keyed with a key derived from the member key. The member
// key never travels and the server keeps only the derived key.
//
// The packets (announced by exMembers):
//   ptMemberChallenge  server -> client  32 bytes: the challenge
//   ptMemberProof      client -> server  21 bytes nick (length byte and up to
//                                        20 Windows-1251 characters), 32 bytes proof
//   ptMemberGrant      server -> client  1 byte: 0 guest who only reads,
//                                        1 member, 2 guest who writes as members do

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kronvel {

constexpr std::size_t kMemberKeyBytes = 32;
constexpr std::size_t kChallengeBytes = 32;
constexpr std::size_t kProofBytes = 32;
constexpr std::size_t kMemberNickBytes = 21;
constexpr std::size_t kMemberProofBytes = kMemberNickBytes + kProofBytes;
constexpr std::size_t kMemberGrantBytes = 1;

// Secret bytes; wiped when they go.
class TMemberKey {
 public:
  TMemberKey() = default;
  TMemberKey(const TMemberKey& other) = default;
  TMemberKey& operator=(const TMemberKey& other) = default;
  ~TMemberKey();
  std::uint8_t* Data() { return Bytes.data(); }
  const std::uint8_t* Data() const { return Bytes.data(); }

 private:
  std::array<std::uint8_t, kMemberKeyBytes> Bytes = {};
};

using TChallenge = std::array<std::uint8_t, kChallengeBytes>;
using TProof = std::array<std::uint8_t, kProofBytes>;

enum class TGrant : std::uint8_t { Guest = 0, Member = 1, GuestWrites = 2 };

// 32 random bytes.
TMemberKey NewMemberKey();
TChallenge NewChallenge();

// The key as the player pastes it: 64 lowercase hexadecimal digits. Reading
// takes either case and blanks around it; anything else gives nothing.
std::string MemberKeyText(const TMemberKey& key);
std::optional<TMemberKey> ReadMemberKeyText(std::string_view text);

// The key the proofs are made with, derived from the member key. The server
// stores this one, never the member key.
TMemberKey ProofKeyOf(const TMemberKey& memberKey);

// The keyed hash of the challenge, the nick (UTF-8) and the server address
// ("host:port" as the client named it).
TProof MakeProof(const TMemberKey& proofKey, const TChallenge& challenge, std::string_view nick,
                 std::string_view serverAddress);
// Compared in constant time.
bool ProofHolds(const TMemberKey& proofKey, const TChallenge& challenge, std::string_view nick,
                std::string_view serverAddress, const TProof& proof);

struct TMemberProofPacket {
  std::string Nick;  // UTF-8
  TProof Proof = {};
};

std::vector<std::uint8_t> BuildMemberProofBody(const TMemberProofPacket& packet);
// Nothing for a body of another size.
std::optional<TMemberProofPacket> ReadMemberProofBody(const std::uint8_t* body, std::size_t size);

}  // namespace kronvel
