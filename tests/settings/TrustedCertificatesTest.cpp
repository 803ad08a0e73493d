/*
 * Checks that data.ini keeps one certificate fingerprint per server address among the ordinary
 * settings, and that a key can be turned back into its address.
 */
#include "settings/TrustedCertificates.h"

#include <gtest/gtest.h>

#include "TTempFolder.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

TEST(TrustedCertificates, EachAddressKeepsItsOwnFingerprintBesideTheOtherKeys) {
  test::TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  ASSERT_TRUE(ini.WriteString(kSetupsSection, "ServerIP", "maps.example"));
  ASSERT_TRUE(StoreTrustedCertificate(ini, "maps.example:55550", "AA:01"));
  ASSERT_TRUE(StoreTrustedCertificate(ini, "maps.example:55551", "BB:02"));
  // The port is part of the address: this replaces AA:01 and leaves the entry for 55551 alone.
  ASSERT_TRUE(StoreTrustedCertificate(ini, "maps.example:55550", "CC:03"));
  const std::map<std::string, std::string> expected = {{"maps.example:55550", "CC:03"},
                                                       {"maps.example:55551", "BB:02"}};
  // A fresh TIniFile reads what reached the disk; ServerIP must not appear among the addresses.
  EXPECT_EQ(ReadTrustedCertificates(TIniFile(ini.Path())), expected);
  EXPECT_EQ(ReadSetting(ini, setting::ServerIP), "maps.example");
}

TEST(TrustedCertificates, TheKeyOfAnAddressGivesTheAddressBack) {
  EXPECT_EQ(AddressOfCertificateKey(TrustedCertificateKey("maps.example:55550")),
            "maps.example:55550");
  EXPECT_EQ(AddressOfCertificateKey("ServerIP"), std::nullopt);
  // A key with nothing after its prefix names no address.
  EXPECT_EQ(AddressOfCertificateKey(TrustedCertificateKey("")), std::nullopt);
}

}  // namespace
}  // namespace kronvel
