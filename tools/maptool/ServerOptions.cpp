/*
 * Reads a command's server options without using Qt. The two With functions add the shared option
 * names to a command's own sets, and ReadServerConnection takes the values from the parsed
 * arguments, throwing TUsageError at the first one it refuses.
 */
#include "ServerOptions.h"

#include <charconv>
#include <limits>

#include "net/CertificateTrust.h"

namespace kronvel::maptool {
namespace {

// The longest wait, in whole seconds, whose milliseconds the timer takes.
constexpr int kMaxTimeoutSeconds = std::numeric_limits<int>::max() / 1000;

}  // namespace

std::set<std::string> WithServerValueOptions(std::set<std::string> own) {
  own.insert({"--server", "--timeout", "--tls-fingerprint"});
  return own;
}

std::set<std::string> WithServerFlagOptions(std::set<std::string> own) {
  own.insert("--tls");
  return own;
}

TServerConnection ReadServerConnection(const TArguments& arguments) {
  TServerConnection connection;
  connection.TimeoutSeconds = arguments.Integer("--timeout", 10);
  if (connection.TimeoutSeconds < 1 || connection.TimeoutSeconds > kMaxTimeoutSeconds) {
    throw TUsageError{"--timeout must be 1.." + std::to_string(kMaxTimeoutSeconds) + " seconds"};
  }
  const std::string server = arguments.Text("--server");
  const std::size_t colon = server.rfind(':');
  const bool named = colon != std::string::npos && colon > 0;
  // Without a host part the whole text is parsed, which keeps the pointers valid; named then
  // refuses it whatever the number.
  const char* digits = named ? server.data() + colon + 1 : server.data();
  const char* end = server.data() + server.size();
  const auto [stop, error] = std::from_chars(digits, end, connection.Port);
  // "host:70x" parses as 70 but stops at the x, so stop differs from end and the text is refused.
  if (!named || error != std::errc() || stop != end || connection.Port < 1 ||
      connection.Port > 65535) {
    throw TUsageError{"--server must be HOST:PORT"};
  }
  connection.Host = server.substr(0, colon);
  connection.Tls = arguments.Has("--tls");
  if (const auto fingerprint = arguments.OptionalText("--tls-fingerprint")) {
    if (!connection.Tls)
      throw TUsageError{"--tls-fingerprint needs --tls"};
    if (!IsSha256Fingerprint(*fingerprint))
      throw TUsageError{"--tls-fingerprint must be a SHA-256 fingerprint: 64 hexadecimal digits"};
    connection.TlsFingerprint = *fingerprint;
  }
  return connection;
}

}  // namespace kronvel::maptool
