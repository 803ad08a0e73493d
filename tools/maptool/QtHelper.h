#pragma once

#include <string>

namespace kronvel::maptool {

// Runs kronvel-maptool-qt in place of this program with the same command
// line, so that its output and exit status are the command's. It is looked
// for in the install's helper folder relative to this program, then beside
// it (a build folder). Returns only when it cannot run, having said why.
int HandToQtHelper(const std::string& command, char** argv);

}  // namespace kronvel::maptool
