#pragma once

#include <string>
#include <vector>

namespace kronvel::test {

struct TProcessResult {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Runs a program with arguments (no shell), waits, and collects its output.
TProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace kronvel::test
