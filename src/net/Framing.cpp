/*
 * Writes length-prefixed frames and cuts an incoming byte stream back into payloads. ReceiveFrames
 * alternates between collecting a prefix and collecting a payload, and keeps whatever is
 * unfinished in the state for the next read. One state therefore belongs to one connection, and
 * its reads must be passed in order.
 */
#include "net/Framing.h"

#include <algorithm>

#include "core/ByteOrder.h"

namespace kronvel {

std::vector<std::uint8_t> BuildFrame(const std::uint8_t* payload, std::size_t size) {
  std::vector<std::uint8_t> frame(kFramePrefixBytes + size);
  WriteUInt32LE(frame.data(), static_cast<std::uint32_t>(size));
  std::copy_n(payload, size, frame.data() + kFramePrefixBytes);
  return frame;
}

bool SendFrame(TPacketSocket& socket, const std::uint8_t* payload, std::size_t size) {
  // Tested before the connection, so an oversized payload fails even when the socket is not
  // connected.
  if (size > kMaxPayloadBytes)
    return false;
  if (!socket.IsConnected())
    return true;
  const std::vector<std::uint8_t> frame = BuildFrame(payload, size);
  return socket.Write(frame.data(), frame.size());
}

void TReceiveState::Clear() {
  PrefixBytes = 0;
  FrameLength.reset();
  FrameBuffer.clear();
}

namespace {

// A refusal sticks: a later Taken frame in the same read does not turn the status back to Ok.
TReceiveStatus Worse(TReceiveStatus current, TFrameVerdict verdict) {
  if (verdict == TFrameVerdict::Refused)
    return TReceiveStatus::Refused;
  return current;
}

}  // namespace

TReceiveStatus ReceiveFrames(TReceiveState& state, const std::uint8_t* data, std::size_t size,
                             const TPacketHandler& handler) {
  TReceiveStatus status = TReceiveStatus::Ok;
  std::size_t offset = 0;
  while (offset < size) {
    if (!state.FrameLength) {
      // The prefix may arrive in pieces; it is kept until all four bytes are there.
      const std::size_t take = std::min(kFramePrefixBytes - state.PrefixBytes, size - offset);
      std::copy_n(data + offset, take, state.Prefix + state.PrefixBytes);
      state.PrefixBytes += take;
      offset += take;
      if (state.PrefixBytes < kFramePrefixBytes)
        break;
      const std::uint32_t length = ReadUInt32LE(state.Prefix);
      state.PrefixBytes = 0;
      // Checked before anything is reserved, so an announced length cannot cause an allocation
      // above the limit.
      if (length > state.MaxPayload) {
        state.Clear();
        return TReceiveStatus::Oversized;
      }
      state.FrameLength = length;
      const std::size_t remaining = size - offset;
      // A length of 0 passes even when the prefix ends the read, so the handler gets an empty
      // payload at once.
      if (remaining >= length) {
        // The whole payload is in this read: hand it on where it lies.
        state.FrameLength.reset();
        const TFrameVerdict verdict = handler(data + offset, length);
        offset += length;
        if (verdict == TFrameVerdict::Stop) {
          state.Clear();
          return TReceiveStatus::Stopped;
        }
        status = Worse(status, verdict);
        continue;
      }
      state.FrameBuffer.clear();
      state.FrameBuffer.reserve(length);
    }
    // With a length of 10 and 4 bytes already collected, need is 6; a read of 8 then completes the
    // frame and leaves 2 bytes for the next prefix.
    const std::size_t need = *state.FrameLength - state.FrameBuffer.size();
    const std::size_t take = std::min(need, size - offset);
    state.FrameBuffer.insert(state.FrameBuffer.end(), data + offset, data + offset + take);
    offset += take;
    if (take < need)
      break;
    // The payload is moved out and the state cleared before the call, so the handler runs with no
    // half-finished frame in the state.
    std::vector<std::uint8_t> payload = std::move(state.FrameBuffer);
    state.Clear();
    const TFrameVerdict verdict = handler(payload.data(), payload.size());
    if (verdict == TFrameVerdict::Stop) {
      state.Clear();
      return TReceiveStatus::Stopped;
    }
    status = Worse(status, verdict);
  }
  return status;
}

}  // namespace kronvel
