/*
 * Checks that colour profiles survive being stored as hex text under [ColorProfiles] and read
 * back. Each test works on an ini file in its own temporary folder, either through the profile
 * functions or by writing raw text to imitate damaged entries. A value that cannot be used yields
 * DefaultProfile instead of an error, so the tests compare with a profile that differs from it.
 */
#include "settings/ColorProfileStore.h"

#include <gtest/gtest.h>

#include "TTempFolder.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

using test::TTempFolder;

// The stored form has 120 digits, two for each byte. This pins the file format: a changed field
// order or size would make existing files unreadable.
constexpr const char* kDefaultHex =
    "64646400000000008080800000000000FFFFFF0000000000FFFF0000FF00000000FF000000FFFF00FFFFFF00"
    "80808000FFFFFF00F000FF0000F0FF00";

// Differs from the default in two places, so a silent fallback to DefaultProfile cannot pass for a
// successful read.
TColorProfile SomeProfile() {
  TColorProfile profile = DefaultProfile;
  profile.BackColor = MakeColorRef(1, 2, 3);
  profile.WallColors[9] = MakeColorRef(200, 100, 50);
  return profile;
}

TEST(ColorProfiles, DefaultProfileStoresAsTheKnownHexText) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  ASSERT_TRUE(WriteColorProfile(ini, "Default", DefaultProfile));
  EXPECT_EQ(ini.ReadString("ColorProfiles", "Default", ""), kDefaultHex);
  EXPECT_EQ(LoadColorProfile(ini, "default"), DefaultProfile);
}

TEST(ColorProfiles, MissingShortOrBrokenValuesGiveTheDefaultProfile) {
  TTempFolder folder;
  const std::string record = ProfileHex(SomeProfile());
  // Short has 118 digits, one byte too few. Broken has the full 120 but ends in two characters
  // that are not hex. Long carries four extra digits, which are ignored.
  folder.Write("data.ini", "[ColorProfiles]\r\nShort=" + record.substr(0, 118) + "\r\nBroken=" +
                               record.substr(0, 118) + "XY\r\nEmpty=\r\nLong=" + record +
                               "0000\r\nGood=" + record + "\r\n");
  const TIniFile ini(folder.Path("data.ini"));
  for (const char* name : {"Short", "Broken", "Empty", "Absent", ""}) {
    EXPECT_EQ(LoadColorProfile(ini, name), DefaultProfile) << name;
  }
  EXPECT_EQ(LoadColorProfile(ini, "Good"), SomeProfile());
  EXPECT_EQ(LoadColorProfile(ini, "Long"), SomeProfile());
}

TEST(ColorProfiles, ListWriteAndDeleteKeepFileOrder) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  for (const char* name : {"Ночь", "Day", "Серый"}) {
    ASSERT_TRUE(WriteColorProfile(ini, name, SomeProfile()));
  }
  ASSERT_TRUE(WriteColorProfile(ini, "DAY", DefaultProfile));  // overwrites in place
  // Writing as "DAY" kept both the position and the first spelling of the name.
  EXPECT_EQ(ColorProfileNames(ini), (std::vector<std::string>{"Ночь", "Day", "Серый"}));
  EXPECT_EQ(LoadColorProfile(ini, "Day"), DefaultProfile);
  EXPECT_TRUE(ColorProfileExists(ini, "ночь"));
  ASSERT_TRUE(DeleteColorProfile(ini, "НОЧЬ"));
  EXPECT_EQ(ColorProfileNames(ini), (std::vector<std::string>{"Day", "Серый"}));
  // An equals sign would end the key early when the line is read back, so the name is refused.
  EXPECT_FALSE(WriteColorProfile(ini, "a=b", DefaultProfile));
}

TEST(ColorProfiles, CurrentProfileFollowsCurProfile) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  // With no CurProfile key in the file, the default is current.
  EXPECT_EQ(CurrentColorProfile(ini), DefaultProfile);
  ASSERT_TRUE(WriteColorProfile(ini, "Mine", SomeProfile()));
  ASSERT_TRUE(WriteSetting(ini, setting::CurProfile, "Mine"));
  EXPECT_EQ(CurrentColorProfile(ini), SomeProfile());
}

}  // namespace
}  // namespace kronvel
