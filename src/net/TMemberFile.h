#pragma once

// The members of a map server, kept in the file "members" of its data
// folder, readable by the server's user alone. One line a member: the nick,
// a tab, and the proof key derived from his member key in hexadecimal. The
// member key itself is never stored.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "net/MemberProof.h"

namespace kronvel {

constexpr std::string_view kMemberFileName = "members";
constexpr std::size_t kMaxMemberNickChars = 20;
constexpr std::size_t kMaxMemberFileBytes = std::size_t{4} << 20;

// Nick -> proof key.
using TMembers = std::map<std::string, TMemberKey>;

// A nick may be a member's: 1 to 20 characters, letters (Latin or Cyrillic),
// digits, and space, "-", "_" or "." between them.
TStatus CheckMemberNick(std::string_view nick);

std::string MemberFilePath(const std::string& dataFolder);

// Nothing when the folder has no member file; a refusal when it cannot be
// read or a line of it is not a member's.
TResult<std::optional<TMembers>> ReadMemberFile(const std::string& path);
// Written atomically, for the user alone.
TStatus WriteMemberFile(const std::string& path, const TMembers& members);

}  // namespace kronvel
