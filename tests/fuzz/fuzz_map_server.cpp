// The map server's packet handling: three connections send any bytes, in
// any order and cut anywhere, and are asked, listed and dropped in between;
// on a server with members or without.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "net/TMapServerHub.h"

namespace {

class TDiscardingLink : public kronvel::TServerLink {
 public:
  std::size_t Bytes = 0;
  void Send(kronvel::TConnectionId, const kronvel::TFrame& frame) override {
    Bytes += frame->size();
  }
};

kronvel::TMapStore& Store() {
  static std::unique_ptr<kronvel::TMapStore> store = kronvel::TMapStore::Create();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  TDiscardingLink link;
  // Replies are reused for a while, followed by the cells merged since.
  kronvel::TServerLimits limits;
  limits.ReplyRefreshMs = 200;
  kronvel::TMapServerHub hub(Store(), link, limits);
  // Half the runs on a server with members, guests as the first byte says.
  if (size > 0 && (data[0] & 1) != 0) {
    kronvel::TMembership membership;
    membership.Members = kronvel::TMembers{{"Anna", kronvel::TMemberKey()}};
    membership.Guests = static_cast<kronvel::TGuestRights>((data[0] >> 1) % 3);
    membership.ServerNames = {"maps.example.org:55550"};
    hub.SetMembership(membership);
  }
  std::set<kronvel::TConnectionId> open;
  for (kronvel::TConnectionId id = 1; id <= 3; ++id) {
    hub.Connected(id, 1, "192.0.2.1", "192.0.2.9:55550");
    open.insert(id);
  }
  std::int64_t nowMs = 1;
  std::size_t offset = 0;
  // Each step: a control byte (connection, read size, extra action), then the read.
  while (offset < size && !open.empty()) {
    const std::uint8_t control = data[offset++];
    const kronvel::TConnectionId id = 1 + control % 3;
    const std::size_t read = std::min<std::size_t>(size - offset, 1 + (control >> 2) % 40);
    nowMs += control & 0x3F;
    if (open.count(id) != 0) {
      const std::vector<std::uint8_t> bytes(data + offset, data + offset + read);
      if (!hub.Received(id, bytes.data(), bytes.size(), nowMs)) {
        hub.Disconnected(id);
        open.erase(id);
      }
    }
    offset += read;
    if (control == 0xFF)
      hub.AskPlayers(nowMs);
    for (const kronvel::TClosing& closing : hub.Expired(nowMs)) {
      hub.Disconnected(closing.Id);
      open.erase(closing.Id);
    }
    if (hub.PlayerListChanged())
      hub.SendPlayerLists(nowMs);
  }
  hub.Shutdown();
  return 0;
}
