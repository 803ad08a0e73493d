/*
 * Checks how an offered certificate is judged from its fingerprint, the stored one and the word of
 * an authority, and how fingerprints are written and compared. The table runs DecideCertificate on
 * one offer per row; the later tests fix the text rules for fingerprints.
 */
#include <gtest/gtest.h>

#include <array>

#include "net/CertificateTrust.h"

namespace kronvel {
namespace {

const std::string kOld = "AB:CD:EF:01";
const std::string kNew = "AB:CD:EF:02";

TEST(CertificateTrust, TheVerdictFollowsWhatIsStoredAndWhatIsOffered) {
  struct TRow {
    const char* Case;
    TCertificateOffer Offer;
    TCertificateVerdict Verdict;
  };
  using enum TCertificateVerdict;
  // Each offer holds the authority flag, the offered fingerprint and the stored one. An
  // authority's word outranks a differing stored value. Without it, an empty offer is refused even
  // when nothing is stored, where a real fingerprint would give Ask.
  const TRow rows[] = {
      {"first connection", {false, kOld, std::nullopt}, Ask},
      {"first connection, an empty stored value", {false, kOld, ""}, Ask},
      {"the same certificate again", {false, kOld, kOld}, Take},
      {"the same, written in lower case without colons", {false, kOld, "abcdef01"}, Take},
      {"another certificate", {false, kNew, kOld}, Refuse},
      {"a stored fingerprint that is a prefix of the offered", {false, kOld + ":00", kOld}, Refuse},
      {"no certificate offered", {false, "", kOld}, Refuse},
      {"no certificate offered at the first connection", {false, "", std::nullopt}, Refuse},
      {"an authority vouches for it", {true, kNew, std::nullopt}, Take},
      {"an authority vouches for another than the stored", {true, kNew, kOld}, Take},
  };
  for (const TRow& row : rows)
    EXPECT_EQ(DecideCertificate(row.Offer), row.Verdict) << row.Case;
}

TEST(CertificateTrust, AFingerprintIsWrittenAsOpensslPrintsIt) {
  const std::array<std::uint8_t, 3> digest = {0x0A, 0xFF, 0x10};
  EXPECT_EQ(FingerprintText(digest.data(), digest.size()), "0A:FF:10");
  EXPECT_EQ(FingerprintText(digest.data(), 0), "");
  EXPECT_FALSE(SameFingerprint("", ""));
  // G is no hex digit, so unreadable text matches nothing, not even itself.
  EXPECT_FALSE(SameFingerprint("0A:FF:1G", "0A:FF:1G"));
}

TEST(CertificateTrust, ASha256FingerprintHasSixtyFourDigits) {
  const std::string digits(64, 'a');
  const std::array<std::uint8_t, 32> digest = {};
  EXPECT_TRUE(IsSha256Fingerprint(digits));
  // 32 bytes print as 64 digits and 31 colons, 95 characters, so colons must not count.
  EXPECT_TRUE(IsSha256Fingerprint(FingerprintText(digest.data(), digest.size())));
  EXPECT_FALSE(IsSha256Fingerprint(digits.substr(1)));
  EXPECT_FALSE(IsSha256Fingerprint(digits + "a"));
  EXPECT_FALSE(IsSha256Fingerprint(digits.substr(1) + "g"));
}

}  // namespace
}  // namespace kronvel
