// The client's receive side: any byte stream, cut into reads anywhere, goes
// through the reassembly and the packet handling into a map store, and a
// whole map through the search for the cells the server lacks.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "net/CellUpload.h"
#include "net/ClientPackets.h"
#include "net/Framing.h"

namespace {

kronvel::TMapStore& Store() {
  static std::unique_ptr<kronvel::TMapStore> store = kronvel::TMapStore::Create();
  return *store;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1)
    return 0;
  // The first byte chooses the size of the reads.
  const std::size_t readSize = 1 + data[0] % 97;
  ++data;
  --size;
  kronvel::TReceiveState state;
  std::vector<kronvel::TNetPlayer> players;
  kronvel::TMapStore& store = Store();
  const kronvel::TPacketHandler handler = [&](const std::uint8_t* payload, std::size_t length) {
    const kronvel::TServerPacketResult result =
        kronvel::HandleServerPacket(store, players, payload, length);
    // A whole map is read again for the cells the server lacks.
    if (result.WholeMap) {
      const auto packet = kronvel::ReadPacket(payload, length);
      kronvel::CellsTheServerLacks(store, packet->Body, packet->BodySize);
    }
    return result.Verdict;
  };
  for (std::size_t offset = 0; offset < size; offset += readSize) {
    const std::size_t read = offset + readSize <= size ? readSize : size - offset;
    // Each read gets its own copy, so that a read past it is caught.
    const std::vector<std::uint8_t> bytes(data + offset, data + offset + read);
    if (kronvel::ReceiveFrames(state, bytes.data(), bytes.size(), handler) ==
        kronvel::TReceiveStatus::Oversized) {
      break;
    }
  }
  return 0;
}
