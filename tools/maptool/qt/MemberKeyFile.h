#pragma once

#include <string>

#include "core/Result.h"
#include "net/MemberProof.h"

namespace kronvel::maptool {

// The member key of a file of its own: the key text on its last line that
// is not blank, as `kronvel-mapserver members add` prints it (its whole
// output may be kept). Like a private key of ssh, a file its owner does not
// keep to himself is refused: one another user may read or change, or
// another user's. What was read is wiped once the key is taken.
TResult<TMemberKey> ReadMemberKeyFile(const std::string& path);

}  // namespace kronvel::maptool
