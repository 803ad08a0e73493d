#pragma once

// How the program takes a map server's TLS certificate: trust on first
// use, as SSH takes a host key. A certificate that a public authority signed
// for the host name is taken as it is; any other is known by its SHA-256
// fingerprint, which the player trusts once per server address, and a later
// connection to that address must offer the same one.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kronvel {

struct TCertificateOffer {
  bool VerifiedForHost = false;       // a public authority vouches for it under the host name
  std::string Offered;                // the fingerprint of the certificate offered; empty: none
  std::optional<std::string> Stored;  // the fingerprint trusted for the address, if any
};

enum class TCertificateVerdict {
  Take,    // go on with the connection, asking nothing
  Ask,     // first connection to the address: the player decides
  Refuse,  // not the certificate trusted before: no connection
};

TCertificateVerdict DecideCertificate(const TCertificateOffer& offer);

// A fingerprint as `openssl x509 -fingerprint -sha256` prints it: pairs of
// upper-case hexadecimal digits joined by colons.
std::string FingerprintText(const std::uint8_t* digest, std::size_t size);

// 32 bytes in hexadecimal, in either case, with or without colons.
bool IsSha256Fingerprint(const std::string& text);

// Two fingerprints name the same certificate, whatever their case and colons.
bool SameFingerprint(const std::string& one, const std::string& other);

}  // namespace kronvel
