#pragma once

// What the map server client does with each packet the server sends, apart
// from its socket: the store and the player list change here, the client
// carries out the rest (answers, pauses, boxes).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "map/TMapDoor.h"
#include "net/Framing.h"
#include "net/MapPackets.h"
#include "net/NetUtils.h"

namespace kronvel {

enum class TClientAction {
  None,
  AnswerPlayerInfo,  // send the own record, then ask for the map on screen
  ServerShutdown,    // the server stops: disconnect, then ask about reconnecting
};

struct TServerPacketResult {
  TFrameVerdict Verdict = TFrameVerdict::Taken;
  TClientAction Action = TClientAction::None;
  bool PlayersChanged = false;
  std::optional<TWholeMapApplied> WholeMap;
  // The extensions the server told it takes (ptExtensions).
  std::optional<std::uint32_t> ServerExtensions;
};

// Takes one payload from the server apart and applies it; a whole map goes
// into the store as `wholeMaps` says. Unknown types and types the client does
// not receive are ignored.
TServerPacketResult HandleServerPacket(TMapDoor& door, std::vector<TNetPlayer>& players,
                                       const std::uint8_t* payload, std::size_t size,
                                       TWholeMapUse wholeMaps = TWholeMapUse::Merge);
// The same on a bare store (tools and tests).
TServerPacketResult HandleServerPacket(TMapStore& store, std::vector<TNetPlayer>& players,
                                       const std::uint8_t* payload, std::size_t size,
                                       TWholeMapUse wholeMaps = TWholeMapUse::Merge);

}  // namespace kronvel
