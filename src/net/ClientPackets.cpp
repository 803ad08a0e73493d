/*
 * Splits one payload into type and body, applies it to the map door or the player list, and
 * returns what is left for the caller to do. The overload for a bare store wraps it in a
 * TStoreDoor and takes the same path. The verdict starts as Taken, and a case changes it only when
 * its body could not be used.
 */
#include "net/ClientPackets.h"

#include "net/Extensions.h"
#include "net/MapCellUpdate.h"

namespace kronvel {
namespace {

TFrameVerdict VerdictOf(bool whole) {
  return whole ? TFrameVerdict::Taken : TFrameVerdict::Refused;
}

}  // namespace

TServerPacketResult HandleServerPacket(TMapStore& store, std::vector<TNetPlayer>& players,
                                       const std::uint8_t* payload, std::size_t size,
                                       TWholeMapUse wholeMaps) {
  TStoreDoor door(store);
  return HandleServerPacket(door, players, payload, size, wholeMaps);
}

TServerPacketResult HandleServerPacket(TMapDoor& door, std::vector<TNetPlayer>& players,
                                       const std::uint8_t* payload, std::size_t size,
                                       TWholeMapUse wholeMaps) {
  TServerPacketResult result;
  const auto packet = ReadPacket(payload, size);
  if (!packet) {
    result.Verdict = TFrameVerdict::Refused;
    return result;
  }
  switch (packet->Type) {
    case ptGetPlayerInfo:
      result.Action = TClientAction::AnswerPlayerInfo;
      break;
    case ptReciveAllMap: {
      // The payload is only borrowed for this call, so the door gets a copy with shared ownership.
      auto body = std::make_shared<const std::vector<std::uint8_t>>(
          packet->Body, packet->Body + packet->BodySize);
      result.WholeMap = door.Apply(TWholeMapReceived{std::move(body), wholeMaps}).WholeMap;
      // Fills in a problem when the door reports no result, so the verdict below can read WholeMap
      // and comes out as Refused.
      if (!result.WholeMap)
        result.WholeMap = TWholeMapApplied{std::nullopt, 0, "The reply was not applied."};
      result.Verdict = VerdictOf(result.WholeMap->Problem.empty());
      break;
    }
    case ptUpdateCell: {
      const TCellUpdateApplied applied =
          ApplyUpdateCell(door, players, packet->Body, packet->BodySize);
      // Independent of the verdict: a labyrinth body cut after the player record still changes the
      // list, yet is refused.
      result.PlayersChanged = applied.Player.has_value();
      result.Verdict = VerdictOf(applied.Complete);
      break;
    }
    case ptSendPlayerList:
      result.Verdict = VerdictOf(ApplyPlayerList(players, packet->Body, packet->BodySize));
      // Set even on refusal, because ApplyPlayerList clears the list before it meets a cut record.
      result.PlayersChanged = true;
      break;
    case ptUpdateMapCell: {
      // One that names no place in the store is skipped like an unknown type.
      const std::optional<TMapCellUpdate> update =
          ReadMapCellUpdate(packet->Body, packet->BodySize);
      if (update)
        door.Apply(TServerMapCellReceived{*update});
      break;
    }
    case ptServerShutdown:
      result.Action = TClientAction::ServerShutdown;
      break;
    case ptExtensions:
      result.ServerExtensions = ReadExtensions(packet->Body, packet->BodySize);
      result.Verdict = VerdictOf(result.ServerExtensions.has_value());
      break;
    default:
      break;
  }
  return result;
}

}  // namespace kronvel
