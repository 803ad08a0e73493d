/*
 * Checks the rules for the text typed into port and address fields, one accepted or refused
 * example at a time. Two parameterized suites share TFieldCase and cover the server's port and
 * address at their limits. The plain tests below them cover the stricter port number and the
 * looser page address.
 */
#include "settings/ServerAddress.h"

#include <gtest/gtest.h>

#include <string>

namespace kronvel {
namespace {

struct TFieldCase {
  std::string Text;
  bool Accepted;
};

class ServerPortTest : public testing::TestWithParam<TFieldCase> {};

TEST_P(ServerPortTest, TakesPortsOneTo65535AndTextForTheDefault) {
  EXPECT_EQ(IsServerPort(GetParam().Text), GetParam().Accepted) << GetParam().Text;
}

// Text that is no number passes, as it stands for the default port, while a number outside 1 to
// 65535 is refused. So "port" is accepted and "-1" is not.
INSTANTIATE_TEST_SUITE_P(Bounds, ServerPortTest,
                         testing::Values(TFieldCase{"0", false}, TFieldCase{"1", true},
                                         TFieldCase{"2", true}, TFieldCase{"55550", true},
                                         TFieldCase{"65534", true}, TFieldCase{"65535", true},
                                         TFieldCase{"65536", false}, TFieldCase{"100000", false},
                                         TFieldCase{" 8080 ", true}, TFieldCase{"-1", false},
                                         TFieldCase{"", true}, TFieldCase{"port", true}));

class ServerAddressTest : public testing::TestWithParam<TFieldCase> {};

TEST_P(ServerAddressTest, TakesHostNamesAndIpv4Addresses) {
  EXPECT_EQ(IsServerAddress(GetParam().Text), GetParam().Accepted) << GetParam().Text;
}

// Dotted numbers must be a full IPv4 address: "1.2.3" is not let through as a host name. A label
// may have 63 characters, not 64, and no hyphen at either end.
INSTANTIATE_TEST_SUITE_P(
    Forms, ServerAddressTest,
    testing::Values(TFieldCase{"127.0.0.1", true}, TFieldCase{"255.255.255.255", true},
                    TFieldCase{"256.1.1.1", false}, TFieldCase{"1.2.3", false},
                    TFieldCase{"1.2.3.4.5", false}, TFieldCase{"1..2.3", false},
                    TFieldCase{"localhost", true}, TFieldCase{"maps.example.org", true},
                    TFieldCase{"my-server", true}, TFieldCase{"-server", false},
                    TFieldCase{"server-", false}, TFieldCase{"bad host", false},
                    TFieldCase{"host:55550", false}, TFieldCase{"", false},
                    TFieldCase{"a..b", false}, TFieldCase{std::string(64, 'a'), false},
                    TFieldCase{std::string(63, 'a'), true}));

// Unlike IsServerPort, empty text and words are refused here, since no default takes their place.
// Blanks around the number are still allowed.
TEST(PortNumberTest, MustBeGivenAndInRange) {
  EXPECT_FALSE(IsPortNumber(""));
  EXPECT_FALSE(IsPortNumber("port"));
  EXPECT_FALSE(IsPortNumber("0"));
  EXPECT_TRUE(IsPortNumber("1"));
  EXPECT_TRUE(IsPortNumber(" 9222 "));
  EXPECT_TRUE(IsPortNumber("65535"));
  EXPECT_FALSE(IsPortNumber("65536"));
}

TEST(PageAddressTest, TakesAnyAddressWithoutSpaces) {
  EXPECT_TRUE(IsPageAddress(""));
  EXPECT_TRUE(IsPageAddress("darnea.example/main.php"));
  EXPECT_FALSE(IsPageAddress("darnea example"));
  EXPECT_FALSE(IsPageAddress("a\tb"));
}

}  // namespace
}  // namespace kronvel
