/*
 * Decides whether to take a server's certificate by comparing fingerprints stripped to their
 * digits. DigitsOf gives an empty string for a text with any character but hexadecimal digits and
 * colons, and its callers treat empty as no fingerprint.
 */
#include "net/CertificateTrust.h"

#include <cctype>

namespace kronvel {
namespace {

constexpr std::size_t kSha256Digits = 64;

// The hexadecimal digits alone, upper case.
std::string DigitsOf(const std::string& fingerprint) {
  std::string digits;
  for (const char c : fingerprint) {
    if (std::isxdigit(static_cast<unsigned char>(c)))
      digits += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    else if (c != ':')
      return {};
  }
  return digits;
}

}  // namespace

TCertificateVerdict DecideCertificate(const TCertificateOffer& offer) {
  // Comes first, so a verified certificate is taken even when another fingerprint is stored for
  // the address.
  if (offer.VerifiedForHost)
    return TCertificateVerdict::Take;
  if (DigitsOf(offer.Offered).empty())
    return TCertificateVerdict::Refuse;
  if (!offer.Stored || DigitsOf(*offer.Stored).empty())
    return TCertificateVerdict::Ask;
  return SameFingerprint(*offer.Stored, offer.Offered) ? TCertificateVerdict::Take
                                                       : TCertificateVerdict::Refuse;
}

std::string FingerprintText(const std::uint8_t* digest, std::size_t size) {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (std::size_t i = 0; i < size; ++i) {
    if (i > 0)
      text += ':';
    // High half first: the byte 0xA7 becomes "A7".
    text += kDigits[digest[i] >> 4];
    text += kDigits[digest[i] & 0x0F];
  }
  return text;
}

bool IsSha256Fingerprint(const std::string& text) {
  return DigitsOf(text).size() == kSha256Digits;
}

bool SameFingerprint(const std::string& one, const std::string& other) {
  const std::string digits = DigitsOf(one);
  // Without the check for empty, two unreadable texts would compare as equal.
  return !digits.empty() && digits == DigitsOf(other);
}

}  // namespace kronvel
