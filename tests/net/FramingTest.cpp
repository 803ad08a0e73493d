/*
 * Checks how packets are framed on a byte stream, where each payload follows a four-byte length,
 * lowest byte first. On the receiving side a TReceiveState carries an unfinished frame from one
 * read to the next, and a handler gets each complete payload and decides whether reading goes on.
 * On the sending side a recording socket shows which bytes leave and in how many writes.
 */
#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "net/Framing.h"
#include "net/NetUtils.h"

namespace kronvel {
namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Frame(const std::string& payload) {
  return BuildFrame(reinterpret_cast<const std::uint8_t*>(payload.data()), payload.size());
}

TBytes Concat(const std::vector<TBytes>& parts) {
  TBytes all;
  for (const TBytes& part : parts)
    all.insert(all.end(), part.begin(), part.end());
  return all;
}

// Feeds the stream in reads of the given sizes; returns the payloads handed on.
std::vector<std::string> Receive(TReceiveState& state, const TBytes& stream,
                                 const std::vector<std::size_t>& reads) {
  std::vector<std::string> payloads;
  const TPacketHandler handler = [&](const std::uint8_t* payload, std::size_t size) {
    // Copies the payload, so the result does not depend on how long the receiver keeps its buffer.
    payloads.emplace_back(reinterpret_cast<const char*>(payload), size);
    return TFrameVerdict::Taken;
  };
  std::size_t offset = 0;
  for (std::size_t read : reads) {
    EXPECT_EQ(ReceiveFrames(state, stream.data() + offset, read, handler), TReceiveStatus::Ok);
    offset += read;
  }
  // Catches a wrong row in the case table: the read sizes must add up to the stream exactly, and
  // must not exceed it.
  EXPECT_EQ(offset, stream.size());
  return payloads;
}

struct TSplitCase {
  const char* Name;
  std::vector<std::size_t> Reads;
};

// The stream: "ABCDEFG" (prefix at 0, payload 4..10), "xyz" (prefix 11..14,
// payload 15..17), an empty frame (prefix 18..21).
class SplitTest : public testing::TestWithParam<TSplitCase> {};

TEST_P(SplitTest, EveryFrameIsHandedOnOnceInOrder) {
  // The frames take 11, 7 and 4 bytes, 22 in all. The last has no payload, so its prefix alone
  // must produce an empty string.
  const TBytes stream = Concat({Frame("ABCDEFG"), Frame("xyz"), Frame("")});
  TReceiveState state;
  const std::vector<std::string> expected = {"ABCDEFG", "xyz", ""};
  EXPECT_EQ(Receive(state, stream, GetParam().Reads), expected);
  EXPECT_TRUE(state.Empty());
}

// GoogleTest allows only letters, digits and underscores in these names, and they must be unique.
// In {13, 9} the first read holds the 11 bytes of the first frame and 2 of the next prefix.
INSTANTIATE_TEST_SUITE_P(
    Framing, SplitTest,
    testing::Values(TSplitCase{"ThreeFramesInOneRead", {22}},
                    TSplitCase{"FrameAndTwoPrefixBytesOfTheNext", {13, 9}},
                    TSplitCase{"ReadEndsRightAfterAPrefix", {4, 18}},
                    TSplitCase{"ReadEndsOneByteIntoAPayload", {5, 17}},
                    TSplitCase{"ReadEndsTwoBytesIntoAPayload", {6, 16}},
                    TSplitCase{"ReadEndsThreeBytesIntoAPayload", {7, 15}},
                    TSplitCase{"PrefixSplitOneThree", {1, 3, 7, 1, 3, 3, 2, 2}},
                    TSplitCase{"SecondPrefixSplitAcrossThreeReads", {12, 1, 1, 8}},
                    TSplitCase{"ByteByByte", std::vector<std::size_t>(22, 1)}),
    [](const testing::TestParamInfo<TSplitCase>& split) { return split.param.Name; });

TEST(Framing, PayloadOfTheLimitIsTakenAndOneMoreClosesTheStream) {
  TReceiveState state;
  const TBytes largest = Frame(std::string(kMaxPayloadBytes, 'q'));
  // The first read stops inside the prefix, so the length has to be put together before it can be
  // compared with the limit.
  std::vector<std::string> payloads = Receive(state, largest, {3, largest.size() - 3});
  ASSERT_EQ(payloads.size(), 1u);
  EXPECT_EQ(payloads[0].size(), kMaxPayloadBytes);

  const TBytes tooLarge = {0x01, 0x00, 0x01, 0x00, 'a', 'b'};  // announces 65537 bytes
  int calls = 0;
  const TPacketHandler count = [&](const std::uint8_t*, std::size_t) {
    ++calls;
    return TFrameVerdict::Taken;
  };
  // The prefix alone decides: two payload bytes are present, the handler is not called, and
  // nothing is kept.
  EXPECT_EQ(ReceiveFrames(state, tooLarge.data(), tooLarge.size(), count),
            TReceiveStatus::Oversized);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(state.Empty());
}

TEST(Framing, ClearedStateDoesNotContinueACutFrame) {
  TReceiveState state;
  const TBytes cut = Frame("long payload");
  // Seven bytes are the prefix and "lon", so 9 of the 12 payload bytes are still awaited.
  Receive(state, TBytes(cut.begin(), cut.begin() + 7), {7});
  EXPECT_FALSE(state.Empty());
  state.Clear();
  // Without Clear these 7 bytes would be added to the cut payload, making 10 of 12, and nothing
  // would be handed on.
  EXPECT_EQ(Receive(state, Frame("new"), {7}), std::vector<std::string>{"new"});
}

TEST(Framing, RefusedFrameIsDroppedAndStopEndsTheRead) {
  const TBytes stream = Concat({Frame("bad"), Frame("good"), Frame("more")});
  std::vector<std::string> seen;
  TReceiveState state;
  const TPacketHandler refuseBad = [&](const std::uint8_t* payload, std::size_t size) {
    seen.emplace_back(reinterpret_cast<const char*>(payload), size);
    return seen.back() == "bad" ? TFrameVerdict::Refused : TFrameVerdict::Taken;
  };
  // A refused frame does not end the read: the two frames after it are still handed on, and the
  // refusal is reported at the end.
  EXPECT_EQ(ReceiveFrames(state, stream.data(), stream.size(), refuseBad), TReceiveStatus::Refused);
  EXPECT_EQ(seen, (std::vector<std::string>{"bad", "good", "more"}));

  seen.clear();
  // This handler takes "bad", so the result here comes from Stop alone. The state is used again
  // and must be empty from the read before.
  const TPacketHandler stopAtGood = [&](const std::uint8_t* payload, std::size_t size) {
    seen.emplace_back(reinterpret_cast<const char*>(payload), size);
    return seen.back() == "good" ? TFrameVerdict::Stop : TFrameVerdict::Taken;
  };
  // The read ends inside the third frame: nothing of it may linger.
  EXPECT_EQ(ReceiveFrames(state, stream.data(), stream.size() - 2, stopAtGood),
            TReceiveStatus::Stopped);
  EXPECT_EQ(seen, (std::vector<std::string>{"bad", "good"}));
  EXPECT_TRUE(state.Empty());
}

class TRecordingSocket : public TPacketSocket {
 public:
  bool Connected = true;
  bool Fails = false;
  TBytes Sent;
  int Writes = 0;
  bool IsConnected() const override { return Connected; }
  bool Write(const std::uint8_t* data, std::size_t size) override {
    // Counts attempts, so a failed write raises Writes but adds nothing to Sent.
    ++Writes;
    if (Fails)
      return false;
    Sent.insert(Sent.end(), data, data + size);
    return true;
  }
};

TEST(Framing, SendFrameWritesPrefixAndPayloadInOneCall) {
  TRecordingSocket socket;
  const TBytes payload = {1, 2, 3};
  EXPECT_TRUE(SendFrame(socket, payload.data(), payload.size()));
  // The length 3 comes first, then the payload. A single write keeps the prefix and its payload
  // together.
  EXPECT_EQ(socket.Sent, (TBytes{3, 0, 0, 0, 1, 2, 3}));
  EXPECT_EQ(socket.Writes, 1);

  socket.Fails = true;
  EXPECT_FALSE(SendFrame(socket, payload.data(), payload.size()));
  socket.Connected = false;
  // Without a connection SendFrame reports true and writes nothing, so Writes stays at 2 below.
  // False is left for a failed write or an oversized payload.
  EXPECT_TRUE(SendFrame(socket, payload.data(), payload.size()));
  EXPECT_EQ(socket.Writes, 2);
  const TBytes tooLarge(kMaxPayloadBytes + 1);
  socket.Connected = true;
  socket.Fails = false;
  EXPECT_FALSE(SendFrame(socket, tooLarge.data(), tooLarge.size()));
}

TEST(Framing, SendPacketBuildsTheMapRequestFrame) {
  TRecordingSocket socket;
  std::uint8_t request[kMapRequestBytes];
  WriteMapRequest(request, MapRequestFor(mkLabyrinth, 2));
  SendPacket(&socket, ptGetAllMap, request, sizeof request);
  // The frame length 13 is 8 bytes of packet header and 5 of request. The header holds the type,
  // 3, and the body length, 5.
  EXPECT_EQ(socket.Sent, (TBytes{13, 0, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 0, 9, 0, 0, 2}));

  socket.Sent.clear();
  socket.Connected = false;
  SendPacket(&socket, ptGetAllMap, request, sizeof request);
  // A null socket is allowed and is treated like one that is not connected: nothing is written.
  SendPacket(nullptr, ptGetAllMap, request, sizeof request);
  EXPECT_TRUE(socket.Sent.empty());
  EXPECT_EQ(socket.Writes, 1);
}

}  // namespace
}  // namespace kronvel
