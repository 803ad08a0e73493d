#pragma once

// What is asked of a running map server over its control socket (a Unix
// socket of its data folder, for the server's own user), and its answer.
// Each goes as one frame: a 4-byte little-endian length, then the bytes.
//
// A request, after its length (at most kMaxControlRequestBytes):
//   offset size field
//   0      4    "KRVC"
//   4      1    version, 1
//   5      1    command: 1 revert the cells of a nick
//   6      8    since, seconds since 1970-01-01 UTC, signed, little-endian
//   14     8    until, as since; not before it
//   22     1    n, the nick's length in bytes, 1..kMaxControlNickBytes
//   23     n    the nick, UTF-8, no control characters
//
// An answer, after its length (at most kMaxControlAnswerBytes):
//   0      1    0 done, 1 refused
//   1      ...  what was done or why not, UTF-8 lines

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Result.h"

namespace kronvel {

constexpr std::size_t kMaxControlNickBytes = 64;
constexpr std::size_t kControlRequestHeadBytes = 23;
constexpr std::size_t kMaxControlRequestBytes = kControlRequestHeadBytes + kMaxControlNickBytes;
constexpr std::size_t kMaxControlAnswerBytes = std::size_t{4} << 20;

struct TRevertRequest {
  std::string Nick;
  std::int64_t Since = 0;
  std::int64_t Until = 0;
  friend bool operator==(const TRevertRequest&, const TRevertRequest&) = default;
};

struct TControlAnswer {
  bool Done = false;
  std::string Text;
  friend bool operator==(const TControlAnswer&, const TControlAnswer&) = default;
};

// How far the bytes received hold one frame of at most `maxBytes`.
struct TControlFrame {
  enum TState { csNeedMore, csWhole, csRefused } State = csNeedMore;
  std::size_t Length = 0;  // of the frame's bytes after its length, when whole
  std::string Problem;     // when refused
};
TControlFrame ReadControlFrame(const std::uint8_t* data, std::size_t size, std::size_t maxBytes);

// The frame, length included.
std::vector<std::uint8_t> BuildControlRequest(const TRevertRequest& request);
// The bytes after the length.
TResult<TRevertRequest> ReadControlRequest(const std::uint8_t* data, std::size_t size);

std::vector<std::uint8_t> BuildControlAnswer(const TControlAnswer& answer);
TResult<TControlAnswer> ReadControlAnswer(const std::uint8_t* data, std::size_t size);

}  // namespace kronvel
