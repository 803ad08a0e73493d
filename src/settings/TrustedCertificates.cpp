/*
 * Stores each trusted fingerprint under a settings key made of a fixed prefix and the server
 * address, and recovers the address from such keys when the section is read. Both directions use
 * the same prefix constant, and reading passes over the section's other keys.
 */
#include "settings/TrustedCertificates.h"

#include <string_view>

#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

constexpr std::string_view kCertificateKeyPrefix = "TlsCertificate ";

}  // namespace

std::string TrustedCertificateKey(const std::string& address) {
  return std::string(kCertificateKeyPrefix) + address;
}

std::optional<std::string> AddressOfCertificateKey(const std::string& key) {
  // The size test also refuses the bare prefix, so an address returned from here has at least one
  // character.
  if (key.size() <= kCertificateKeyPrefix.size() ||
      key.compare(0, kCertificateKeyPrefix.size(), kCertificateKeyPrefix) != 0) {
    return std::nullopt;
  }
  return key.substr(kCertificateKeyPrefix.size());
}

std::map<std::string, std::string> ReadTrustedCertificates(const TIniFile& file) {
  std::map<std::string, std::string> trusted;
  for (const auto& [key, value] : file.ReadSectionValues(kSetupsSection)) {
    if (const auto address = AddressOfCertificateKey(key))
      trusted[*address] = value;
  }
  return trusted;
}

TStatus StoreTrustedCertificate(TIniFile& file, const std::string& address,
                                const std::string& fingerprint) {
  return file.WriteString(kSetupsSection, TrustedCertificateKey(address), fingerprint);
}

}  // namespace kronvel
