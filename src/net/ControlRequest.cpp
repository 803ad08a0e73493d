/*
 * Builds and reads the requests and answers of the control socket. The Build functions return
 * whole frames, length included, while the Read functions expect the bytes after the length. A
 * receiver therefore calls ReadControlFrame on what it has so far, and once the state is csWhole
 * passes on the Length bytes that follow the first 4.
 */
#include "net/ControlRequest.h"

#include <algorithm>
#include <cstring>

#include "core/ByteOrder.h"

namespace kronvel {
namespace {

constexpr std::uint8_t kMagic[4] = {'K', 'R', 'V', 'C'};
constexpr std::uint8_t kVersion = 1;
constexpr std::uint8_t kRevertCommand = 1;

void WriteInt64LE(std::uint8_t* bytes, std::int64_t value) {
  // Split as unsigned, so negative times keep their bits: -2 is written as the words 0xFFFFFFFE
  // and 0xFFFFFFFF, low word first.
  const auto raw = static_cast<std::uint64_t>(value);
  WriteUInt32LE(bytes, static_cast<std::uint32_t>(raw));
  WriteUInt32LE(bytes + 4, static_cast<std::uint32_t>(raw >> 32));
}

std::int64_t ReadInt64LE(const std::uint8_t* bytes) {
  // The high word is widened before the shift, as shifting a 32-bit value by 32 is undefined.
  const std::uint64_t raw =
      ReadUInt32LE(bytes) | (static_cast<std::uint64_t>(ReadUInt32LE(bytes + 4)) << 32);
  return static_cast<std::int64_t>(raw);
}

std::vector<std::uint8_t> Framed(const std::vector<std::uint8_t>& bytes) {
  std::vector<std::uint8_t> frame(4 + bytes.size());
  WriteUInt32LE(frame.data(), static_cast<std::uint32_t>(bytes.size()));
  if (!bytes.empty())
    std::memcpy(frame.data() + 4, bytes.data(), bytes.size());
  return frame;
}

}  // namespace

TControlFrame ReadControlFrame(const std::uint8_t* data, std::size_t size, std::size_t maxBytes) {
  TControlFrame frame;
  if (size < 4)
    return frame;
  const std::uint32_t length = ReadUInt32LE(data);
  // Tested before waiting for more, so an oversized frame is refused on its prefix alone.
  if (length > maxBytes) {
    frame.State = TControlFrame::csRefused;
    frame.Problem =
        "it announced " + std::to_string(length) + " bytes, more than " + std::to_string(maxBytes);
    return frame;
  }
  // The subtraction cannot wrap, as sizes below 4 have returned already. For a length of 30, 20
  // bytes received need more, 34 are whole and 35 are refused.
  if (size - 4 < length)
    return frame;
  if (size - 4 > length) {
    frame.State = TControlFrame::csRefused;
    frame.Problem = "it sent more than one frame";
    return frame;
  }
  frame.State = TControlFrame::csWhole;
  frame.Length = length;
  return frame;
}

std::vector<std::uint8_t> BuildControlRequest(const TRevertRequest& request) {
  std::vector<std::uint8_t> bytes(kControlRequestHeadBytes);
  std::copy(std::begin(kMagic), std::end(kMagic), bytes.begin());
  bytes[4] = kVersion;
  bytes[5] = kRevertCommand;
  WriteInt64LE(bytes.data() + 6, request.Since);
  WriteInt64LE(bytes.data() + 14, request.Until);
  // The cap keeps the length from wrapping in its byte, where 300 would turn into 44. A nick cut
  // to 255 is still over kMaxControlNickBytes, so the reader refuses it instead of acting on a
  // shortened name.
  bytes[22] = static_cast<std::uint8_t>(std::min(request.Nick.size(), std::size_t{255}));
  bytes.insert(bytes.end(), request.Nick.begin(), request.Nick.begin() + bytes[22]);
  return Framed(bytes);
}

TResult<TRevertRequest> ReadControlRequest(const std::uint8_t* data, std::size_t size) {
  // The size test must come first: it covers each fixed offset read below, up to byte 22.
  if (size < kControlRequestHeadBytes || !std::equal(std::begin(kMagic), std::end(kMagic), data))
    return TError{"it is no request of the map server's control"};
  if (data[4] != kVersion)
    return TError{"its version " + std::to_string(data[4]) + " is not known"};
  if (data[5] != kRevertCommand)
    return TError{"its command " + std::to_string(data[5]) + " is not known"};
  const std::size_t nickBytes = data[22];
  if (nickBytes == 0 || nickBytes > kMaxControlNickBytes)
    return TError{"its nick is empty or longer than " + std::to_string(kMaxControlNickBytes) +
                  " bytes"};
  // Exact, so nothing may trail the nick: one of 5 bytes needs a size of 28.
  if (size != kControlRequestHeadBytes + nickBytes)
    return TError{"its length does not match its nick's"};
  TRevertRequest request;
  request.Since = ReadInt64LE(data + 6);
  request.Until = ReadInt64LE(data + 14);
  if (request.Until < request.Since)
    return TError{"its span ends before it begins"};
  request.Nick.assign(reinterpret_cast<const char*>(data + kControlRequestHeadBytes), nickBytes);
  // The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative there and
  // pass for control characters.
  if (std::any_of(request.Nick.begin(), request.Nick.end(),
                  [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }))
    return TError{"its nick holds a control character"};
  return request;
}

std::vector<std::uint8_t> BuildControlAnswer(const TControlAnswer& answer) {
  std::vector<std::uint8_t> bytes;
  bytes.push_back(answer.Done ? 0 : 1);
  // One byte of the limit goes to the status, and longer text is cut to fit.
  const std::size_t text = std::min(answer.Text.size(), kMaxControlAnswerBytes - 1);
  bytes.insert(bytes.end(), answer.Text.begin(), answer.Text.begin() + static_cast<long>(text));
  return Framed(bytes);
}

TResult<TControlAnswer> ReadControlAnswer(const std::uint8_t* data, std::size_t size) {
  if (size < 1 || data[0] > 1)
    return TError{"the server's answer is not one of its control"};
  TControlAnswer answer;
  answer.Done = data[0] == 0;
  answer.Text.assign(reinterpret_cast<const char*>(data + 1), size - 1);
  return answer;
}

}  // namespace kronvel
