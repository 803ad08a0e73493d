/*
 * Covers the keys and proofs by which a member shows who he is, the packet that carries a proof,
 * the rule for nicks and the file listing the members. A proof key is derived from the member key
 * and used to make and check proofs over a challenge, a nick and an address. The file stores proof
 * keys, so the member key itself does not appear in it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "TTempFolder.h"
#include "net/MemberProof.h"
#include "net/TMemberFile.h"

namespace kronvel {
namespace {

TMemberKey KeyOf(std::uint8_t fill) {
  TMemberKey key;
  // Consecutive bytes starting at fill * 7: 7, 8, 9 for fill 1 and 14, 15, 16 for fill 2. Equal
  // fills give equal keys, which lets tests derive a key twice.
  for (std::size_t i = 0; i < kMemberKeyBytes; ++i)
    key.Data()[i] = static_cast<std::uint8_t>(fill * 7 + i);
  return key;
}

bool SameKey(const TMemberKey& a, const TMemberKey& b) {
  return std::equal(a.Data(), a.Data() + kMemberKeyBytes, b.Data());
}

TEST(MemberKey, TextIsReadBackAndNothingElseIs) {
  const TMemberKey key = NewMemberKey();
  const std::string text = MemberKeyText(key);
  ASSERT_EQ(text.size(), 64u);
  // Surrounding blanks and a line end are tolerated, as when the text was pasted or read from a
  // file.
  const auto read = ReadMemberKeyText("  " + text + "\r\n");
  ASSERT_TRUE(read);
  EXPECT_TRUE(SameKey(*read, key));
  EXPECT_FALSE(SameKey(NewMemberKey(), key));
  // 63 digits, 65 digits, 64 characters with one that is no hex digit, and nothing at all.
  const std::string rows[] = {text.substr(1), text + "0", text.substr(1) + "g", ""};
  for (const std::string& row : rows)
    EXPECT_FALSE(ReadMemberKeyText(row)) << row;
}

TEST(MemberKey, TheProofKeyIsNotTheMemberKey) {
  const TMemberKey key = KeyOf(1);
  EXPECT_FALSE(SameKey(ProofKeyOf(key), key));
  // The derivation depends on the member key alone, so the same key gives the same proof key each
  // time.
  EXPECT_TRUE(SameKey(ProofKeyOf(key), ProofKeyOf(KeyOf(1))));
  EXPECT_FALSE(SameKey(ProofKeyOf(key), ProofKeyOf(KeyOf(2))));
}

TEST(MemberProof, HoldsOnlyForWhatItWasMadeFor) {
  const TMemberKey proofKey = ProofKeyOf(KeyOf(1));
  const TChallenge challenge = NewChallenge();
  // The checks below reuse this proof and change the key, the challenge, the nick or the address,
  // so each of the four must take part in it.
  const TProof proof = MakeProof(proofKey, challenge, "Anna", "maps.example.org:55550");
  EXPECT_TRUE(ProofHolds(proofKey, challenge, "Anna", "maps.example.org:55550", proof));
  EXPECT_FALSE(
      ProofHolds(ProofKeyOf(KeyOf(2)), challenge, "Anna", "maps.example.org:55550", proof));
  EXPECT_FALSE(ProofHolds(proofKey, NewChallenge(), "Anna", "maps.example.org:55550", proof));
  EXPECT_FALSE(ProofHolds(proofKey, challenge, "Anna2", "maps.example.org:55550", proof));
  EXPECT_FALSE(ProofHolds(proofKey, challenge, "Anna", "maps.example.org:55551", proof));
  // The texts are counted: a character moved from nick to address is another message.
  EXPECT_FALSE(ProofHolds(proofKey, challenge, "Ann", "amaps.example.org:55550", proof));
}

TEST(MemberProof, PacketIsReadBackAndAWrongSizeIsNot) {
  const TMemberProofPacket packet{"Анна", MakeProof(KeyOf(1), {}, "Анна", "h:1")};
  const std::vector<std::uint8_t> body = BuildMemberProofBody(packet);
  ASSERT_EQ(body.size(), kMemberProofBytes);
  const auto read = ReadMemberProofBody(body.data(), body.size());
  ASSERT_TRUE(read);
  EXPECT_EQ(read->Nick, packet.Nick);
  EXPECT_EQ(read->Proof, packet.Proof);
  EXPECT_FALSE(ReadMemberProofBody(body.data(), body.size() - 1));
  // A byte too many is refused as well, so the size has to match exactly and no tail is ignored.
  std::vector<std::uint8_t> longer = body;
  longer.push_back(0);
  EXPECT_FALSE(ReadMemberProofBody(longer.data(), longer.size()));
  std::vector<std::uint8_t> badLength = body;
  // The first byte is the length of the nick. A length of kMemberNickBytes is already too long,
  // although the size of the body is right.
  badLength[0] = kMemberNickBytes;  // past its field
  EXPECT_FALSE(ReadMemberProofBody(badLength.data(), badLength.size()));
}

// std::string's own repeating constructor takes a single char, while a Cyrillic letter is two
// bytes in UTF-8.
std::string Repeated(const std::string& text, int times) {
  std::string out;
  for (int i = 0; i < times; ++i)
    out += text;
  return out;
}

TEST(MemberNick, OnlyShortPlainNicksAreTaken) {
  struct TRow {
    std::string Nick;
    bool Taken;
  };
  // The limit is 20 characters, not bytes: 20 Cyrillic letters take 40 bytes and pass, 21 do not.
  // Spaces and hyphens are allowed inside a nick but not at its start, nor a space at its end.
  const TRow rows[] = {
      {"", false},
      {"A", true},
      {std::string(19, 'a'), true},
      {std::string(20, 'a'), true},
      {std::string(21, 'a'), false},
      {"Анна Каренина-2_x.y", true},
      {Repeated("ж", 19), true},
      {Repeated("ж", 20), true},
      {Repeated("ж", 21), false},
      {" Anna", false},
      {"Anna ", false},
      {"-Anna", false},
      {"An\tna", false},
      {"An\nna", false},
      {"Anna#", false},
      {"Ann\xC3", false},           // broken UTF-8
      {"Anna\xE2\x82\xAC", false},  // a character with no letter in it
  };
  for (const TRow& row : rows)
    EXPECT_EQ(CheckMemberNick(row.Nick).Ok(), row.Taken) << row.Nick;
}

TEST(MemberFile, IsWrittenForTheUserAloneAndReadBack) {
  test::TTempFolder temp;
  const std::string path = MemberFilePath(temp.Path(""));
  // A missing file is no error: the read succeeds and holds no members, which is why the outer and
  // the inner result are tested separately.
  auto none = ReadMemberFile(path);
  ASSERT_TRUE(none);
  EXPECT_FALSE(*none);
  const TMembers members{{"Anna", ProofKeyOf(KeyOf(1))}, {"Борис", ProofKeyOf(KeyOf(2))}};
  ASSERT_TRUE(WriteMemberFile(path, members));
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // Read and write for the owner, nothing for group and others.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  auto read = ReadMemberFile(path);
  ASSERT_TRUE(read);
  ASSERT_TRUE(*read);
  ASSERT_EQ((*read)->size(), 2u);
  EXPECT_TRUE(SameKey((*read)->at("Борис"), ProofKeyOf(KeyOf(2))));
  const std::string text = temp.Read("members");
  EXPECT_EQ(text.find(MemberKeyText(KeyOf(1))), std::string::npos);
}

TEST(MemberFile, ALineThatIsNotAMembersIsRefused) {
  test::TTempFolder temp;
  const std::string key = MemberKeyText(KeyOf(1));
  // A line is a nick, one tab and a full key. The rows have a space in place of the tab, a key two
  // digits short, a blank before the nick, and no nick. One such line makes the whole file
  // unreadable.
  const std::string rows[] = {"Anna " + key + "\n", "Anna\t" + key.substr(2) + "\n",
                              " Anna\t" + key + "\n", "\t" + key + "\n"};
  for (const std::string& row : rows) {
    temp.Write("members", "# members\n" + row);
    EXPECT_FALSE(ReadMemberFile(temp.Path("members"))) << row;
  }
  // Comment lines and empty lines are skipped, so the failures above come from the member lines.
  temp.Write("members", "# members\n\nAnna\t" + key + "\n");
  EXPECT_TRUE(ReadMemberFile(temp.Path("members")));
}

}  // namespace
}  // namespace kronvel
