#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kronvel {

// "journal --data DIR [--nick N] [--since TIME] [--until TIME] [--kind K
// [--map M]] [--summary]": the arguments after "journal". The exit status.
int RunJournalCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& errors);

// "revert --data DIR --nick N --since TIME [--until TIME]": on a running
// server through its control socket, on a stopped one in its map files.
int RunRevertCommand(const std::vector<std::string>& arguments, std::ostream& out,
                     std::ostream& errors);

}  // namespace kronvel
