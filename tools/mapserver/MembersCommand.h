#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kronvel {

// "members add NICK --data DIR", "members list --data DIR" and
// "members remove NICK --data DIR": the arguments after "members". The exit
// status of the program.
int RunMembersCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& errors);

}  // namespace kronvel
