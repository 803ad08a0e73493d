// The map server's members: its member file, and the lines its hub notes.

#include "TMapServer.h"

namespace kronvel {

// Three outcomes: an unreadable member file is an error, no member file leaves the hub as it was,
// and a file that is there hands its members to the hub.
TStatus TMapServer::LoadMembers() {
  auto members = ReadMemberFile(MemberFilePath(Options.DataFolder.toStdString()));
  if (!members)
    return members.Error();
  const bool limited = Options.Guests != TGuestRights::Write;
  if (!*members) {
    // Limited guests without a member file would leave nobody able to write, so the start is
    // refused.
    if (limited)
      return TError{
          "--members-only and --private need members: add them with "
          "\"kronvel-mapserver members add NICK --data DIR\""};
    return TStatus::Success();
  }
  *Options.Log << "kronvel-mapserver: " << (*members)->size() << " members; guests "
               << (Options.Guests == TGuestRights::Write  ? "write as members do"
                   : Options.Guests == TGuestRights::Read ? "only read"
                                                          : "are refused")
               << std::endl;
  TMembership membership;
  // Moves the members out, so the log line above has to take their count first.
  membership.Members = std::move(*members);
  membership.Guests = Options.Guests;
  membership.ServerNames = Options.ServerNames;
  Hub.SetMembership(std::move(membership));
  return TStatus::Success();
}

void TMapServer::Note(TConnectionId about, const std::string& line) {
  // The connection may already be gone when its line is noted; the address is then written as "?".
  const TClient* client = Find(about);
  *Options.Log << "kronvel-mapserver: " << (client ? client->Address : std::string("?")) << ": "
               << line << '\n';
}

}  // namespace kronvel
