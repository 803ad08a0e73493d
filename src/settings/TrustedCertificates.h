#pragma once

// The map servers' certificates the player trusted: one key of Setups for
// each server address ("TlsCertificate host:port"), holding the SHA-256
// fingerprint of the certificate.

#include <map>
#include <optional>
#include <string>

#include "core/Result.h"
#include "settings/TIniFile.h"

namespace kronvel {

// The key of the fingerprint trusted for a server address ("host:port").
std::string TrustedCertificateKey(const std::string& address);
// The address of such a key, or nothing for any other key.
std::optional<std::string> AddressOfCertificateKey(const std::string& key);

// Every fingerprint kept, by server address.
std::map<std::string, std::string> ReadTrustedCertificates(const TIniFile& file);
TStatus StoreTrustedCertificate(TIniFile& file, const std::string& address,
                                const std::string& fingerprint);

}  // namespace kronvel
