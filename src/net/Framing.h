#pragma once

// Framing of the map server stream: every packet travels as one frame, a
// 4-byte little-endian payload length followed by the payload.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace kronvel {

// The largest payload either side builds or accepts.
constexpr std::size_t kMaxPayloadBytes = 65536;
constexpr std::size_t kFramePrefixBytes = 4;

// The connection a frame is written to. Write hands over the whole buffer;
// false means the socket reported an error.
class TPacketSocket {
 public:
  virtual ~TPacketSocket() = default;
  virtual bool IsConnected() const = 0;
  virtual bool Write(const std::uint8_t* data, std::size_t size) = 0;
};

// Length prefix and payload in one buffer.
std::vector<std::uint8_t> BuildFrame(const std::uint8_t* payload, std::size_t size);

// Writes one frame. Success without sending when the socket is not
// connected; failure when it reports an error or the payload is too large.
bool SendFrame(TPacketSocket& socket, const std::uint8_t* payload, std::size_t size);

// What a packet handler did with a frame.
enum class TFrameVerdict {
  Taken,    // handled; go on with the next frame
  Refused,  // could not be handled; dropped, the next frame is handled normally
  Stop,     // the connection ended inside the handler: drop everything after it
};

using TPacketHandler = std::function<TFrameVerdict(const std::uint8_t* payload, std::size_t size)>;

enum class TReceiveStatus {
  Ok,
  Refused,    // a handler refused a frame; the others were handled
  Stopped,    // a handler stopped the stream; the rest of the read was dropped
  Oversized,  // a prefix announced more than the limit: the connection must close
};

// The reassembly state of one connection: the frame being collected and any
// bytes of a length prefix not yet complete. Clear it when its connection
// ends, so a cut frame is never continued by the next connection's bytes.
class TReceiveState {
 public:
  explicit TReceiveState(std::size_t maxPayload = kMaxPayloadBytes) : MaxPayload(maxPayload) {}

  void Clear();
  bool Empty() const { return PrefixBytes == 0 && !FrameLength; }
  std::size_t MaxPayloadBytes() const { return MaxPayload; }

 private:
  friend TReceiveStatus ReceiveFrames(TReceiveState&, const std::uint8_t*, std::size_t,
                                      const TPacketHandler&);
  std::size_t MaxPayload;
  std::uint8_t Prefix[kFramePrefixBytes] = {};
  std::size_t PrefixBytes = 0;
  std::optional<std::uint32_t> FrameLength;
  std::vector<std::uint8_t> FrameBuffer;
};

// Takes the bytes of one read and calls the handler once for each frame they
// complete, in order. A frame that lies whole inside the read is handed on
// where it lies; only a frame split over reads is collected, each of its
// bytes copied once. After Oversized the state is cleared and the rest of
// the read dropped; the caller closes the connection.
TReceiveStatus ReceiveFrames(TReceiveState& state, const std::uint8_t* data, std::size_t size,
                             const TPacketHandler& handler);

}  // namespace kronvel
