#include <exception>
#include <iostream>

#include "TMapToolCommand.h"

using kronvel::maptool::TArguments;
using kronvel::maptool::TCommandRegistry;
using kronvel::maptool::TUsageError;

namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: kronvel-maptool COMMAND [OPTIONS] [FILES]\n\ncommands:\n";
  for (const auto& [name, command] : TCommandRegistry::Commands()) {
    out << "  kronvel-maptool " << command.Usage << '\n';
    std::size_t begin = 0;
    while (begin < command.Help.size()) {
      const std::size_t end = command.Help.find('\n', begin);
      out << "      " << command.Help.substr(begin, end - begin) << '\n';
      begin = end == std::string::npos ? command.Help.size() : end + 1;
    }
  }
  out << "  kronvel-maptool -h | --help      print this help\n"
         "  kronvel-maptool -v | --version   print the version\n";
  out << "\nKinds: lab, castle, forest. Exit status: 0 done, 1 an input was refused, 2 usage "
         "error.\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kronvel::maptool::kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return kronvel::maptool::kExitOk;
  }
  if (name == "--version" || name == "-v") {
    std::cout << "kronvel-maptool " << KRONVEL_VERSION << '\n';
    return kronvel::maptool::kExitOk;
  }
  const auto& commands = TCommandRegistry::Commands();
  const auto found = commands.find(name);
  if (found == commands.end()) {
    std::cerr << "kronvel-maptool: unknown command \"" << name << "\"\n";
    PrintUsage(std::cerr);
    return kronvel::maptool::kExitUsage;
  }
  const auto& command = found->second;
  try {
    const TArguments arguments(std::vector<std::string>(argv + 2, argv + argc),
                               command.ValueOptions, command.FlagOptions);
    return command.Run(arguments);
  } catch (const TUsageError& error) {
    std::cerr << "kronvel-maptool " << name << ": " << error.Message << "\nusage: kronvel-maptool "
              << command.Usage << '\n';
    return kronvel::maptool::kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "kronvel-maptool " << name << ": " << error.what() << '\n';
    return kronvel::maptool::kExitRefused;
  }
}
