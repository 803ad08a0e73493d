#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kronvel {

// What the program prints instead of starting: the text for standard output
// and the exit status.
struct TCommandLineAnswer {
  std::string Text;
  int ExitCode = 0;
};

// The answer to "--help" ("-h") or "--version" ("-v") among the program's
// arguments (without the program's name), looked at before any window or
// display is opened; nothing when the program is to start. The value of
// "--settings PATH" is a path, never an option. The help names the folder of
// the language files when one is given.
std::optional<TCommandLineAnswer> HelpOrVersionAnswer(const std::vector<std::string>& arguments,
                                                      const std::string& langFolder = {});

}  // namespace kronvel
