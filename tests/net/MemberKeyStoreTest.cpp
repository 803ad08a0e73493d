/*
 * Checks that a member key is written to the ini file only in sealed form and can be read back
 * while the key chain finds the same secret key. The chain's only source is a field in memory, so
 * the test can swap the secret key between calls.
 */
#include "net/MemberKeyStore.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "TTempFolder.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

// Starts without a key; whatever the chain stores is kept in Key, which tests may also overwrite
// directly.
class TMemoryKeySource : public TSecretKeySource {
 public:
  TResult<std::optional<TSecretKey>> FindKey() override { return Key; }
  TStatus StoreKey(const TSecretKey& key) override {
    Key = key;
    return TStatus::Success();
  }
  std::optional<TSecretKey> Key;
};

TEST(MemberKeyStore, KeepsTheKeySealedAndReadsItBack) {
  test::TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  TMemoryKeySource source;
  TKeyChain keys({&source});
  EXPECT_FALSE(ReadStoredMemberKey(ini, keys));
  const TMemberKey member = NewMemberKey();
  ASSERT_TRUE(StoreMemberKey(ini, keys, member));
  const std::string file = folder.Read("data.ini");
  EXPECT_NE(file.find("MemberKey="), std::string::npos);
  // The text is hex, so both letter cases are searched for in the file.
  std::string upper = MemberKeyText(member);
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  EXPECT_EQ(file.find(MemberKeyText(member)), std::string::npos);
  EXPECT_EQ(file.find(upper), std::string::npos);
  const auto read = ReadStoredMemberKey(ini, keys);
  ASSERT_TRUE(read);
  EXPECT_TRUE(std::equal(read->Data(), read->Data() + kMemberKeyBytes, member.Data()));

  // Another user's key opens nothing.
  std::array<std::uint8_t, kSecretKeyBytes> other;
  other.fill(7);
  // The sealed entry stays in the file, but reading must fail and not return wrong bytes.
  source.Key = TSecretKey(other);
  EXPECT_FALSE(ReadStoredMemberKey(ini, keys));

  ASSERT_TRUE(StoreMemberKey(ini, keys, std::nullopt));
  EXPECT_FALSE(ReadStoredMemberKey(ini, keys));
}

}  // namespace
}  // namespace kronvel
