// The map server hub's side of membership: the challenge, the proof, and
// what members and guests may do.

#include "net/Extensions.h"
#include "net/TMapServerHub.h"

namespace kronvel {

void TMapServerHub::TakeMemberExtension(TConnectionId id, TConnection& connection,
                                        std::uint32_t features) {
  if (!Membership.Members || (features & exMembers) == 0 || connection.ToldMembers)
    return;
  connection.ToldMembers = true;
  connection.Challenge = NewChallenge();
  Link.Send(id, BuildPacketFrame(ptMemberChallenge, connection.Challenge->data(),
                                 connection.Challenge->size()));
}

bool TMapServerHub::ProvesMember(const TConnection& connection,
                                 const TMemberProofPacket& packet) const {
  const auto member = Membership.Members->find(packet.Nick);
  if (member == Membership.Members->end())
    return false;
  // Every name is tried, so how long it takes tells nothing of which one held.
  bool holds = false;
  if (!connection.Local.empty())
    holds = ProofHolds(member->second, *connection.Challenge, packet.Nick, connection.Local,
                       packet.Proof);
  for (const std::string& name : Membership.ServerNames) {
    holds =
        ProofHolds(member->second, *connection.Challenge, packet.Nick, name, packet.Proof) || holds;
  }
  return holds;
}

TStatus TMapServerHub::HandleMemberProof(TConnectionId id, TConnection& connection,
                                         const TMemberProofPacket& packet) {
  const bool holds = ProvesMember(connection, packet);
  // One answer a challenge: a second proof on this connection is refused,
  // and a proof made for another connection's challenge does not hold here.
  connection.Challenge.reset();
  const std::string who =
      CheckMemberNick(packet.Nick) ? "\"" + packet.Nick + "\"" : "a nick no member can have";
  if (holds) {
    connection.MemberNick = packet.Nick;
    Link.Note(id, who + " proved membership");
  } else {
    Link.Note(id, who + " is a guest: not a member, or the proof does not hold");
  }
  const TGrant granted = holds                                      ? TGrant::Member
                         : Membership.Guests == TGuestRights::Write ? TGrant::GuestWrites
                                                                    : TGrant::Guest;
  const auto grant = static_cast<std::uint8_t>(granted);
  Link.Send(id, BuildPacketFrame(ptMemberGrant, &grant, sizeof grant));
  return connection.Player ? CheckPrivate(connection) : TStatus::Success();
}

bool TMapServerHub::IsMember(const TConnection& connection) const {
  return connection.MemberNick && connection.Player &&
         connection.Player->NetNick == *connection.MemberNick;
}

bool TMapServerHub::MayWrite(const TConnection& connection) const {
  return !Membership.Members || Membership.Guests == TGuestRights::Write || IsMember(connection);
}

bool TMapServerHub::MayRead(const TConnection& connection) const {
  return !Membership.Members || Membership.Guests != TGuestRights::None || IsMember(connection);
}

TStatus TMapServerHub::CheckPrivate(const TConnection& connection) const {
  if (MayRead(connection) || connection.Challenge)
    return TStatus::Success();  // a member, or one whose proof is still to come
  return TError{"it is not a member of this private server"};
}

}  // namespace kronvel
