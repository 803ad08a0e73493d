/*
 * Turns the process arguments into one command run and its exit status. RunMapTool answers help
 * and version itself, looks other names up in the registry and picks who runs them: the command's
 * own Run, a Qt runner registered in this program, or the helper program. RunCommand then parses
 * the remaining words and turns exceptions into messages and exit statuses.
 */
#include "ToolMain.h"

#include <exception>
#include <iostream>

#include "QtHelper.h"
#include "TMapToolCommand.h"

namespace kronvel::maptool {
namespace {

void PrintUsage(std::ostream& out) {
  out << "usage: kronvel-maptool COMMAND [OPTIONS] [FILES]\n\ncommands:\n";
  for (const auto& [name, command] : TCommandRegistry::Commands()) {
    out << "  kronvel-maptool " << command.Usage << '\n';
    std::size_t begin = 0;
    while (begin < command.Help.size()) {
      // For "ab\ncd" the first pass prints "ab" and moves begin to 3; the second finds no newline,
      // substr cuts the oversized length to "cd", and begin becomes 5, the size, which ends the
      // loop. A trailing newline adds no blank line.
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

int RunCommand(const std::string& name, const TMapToolCommand& command, const TCommandRun& run,
               int argc, char** argv) {
  try {
    // Skips the program and command names; with argc 2 the list is empty. Parsing stays inside the
    // try, since the constructor itself throws TUsageError.
    const TArguments arguments(std::vector<std::string>(argv + 2, argv + argc),
                               command.ValueOptions, command.FlagOptions);
    return run(arguments);
  } catch (const TUsageError& error) {
    // TUsageError does not derive from std::exception, so it needs this handler of its own, which
    // also repeats the command's usage.
    std::cerr << "kronvel-maptool " << name << ": " << error.Message << "\nusage: kronvel-maptool "
              << command.Usage << '\n';
    return kExitUsage;
  } catch (const std::exception& error) {
    std::cerr << "kronvel-maptool " << name << ": " << error.what() << '\n';
    return kExitRefused;
  }
}

}  // namespace

int RunMapTool(int argc, char** argv, TQtCommands qtCommands) {
  if (argc < 2) {
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintUsage(std::cout);
    return kExitOk;
  }
  if (name == "--version" || name == "-v") {
    std::cout << "kronvel-maptool " << KRONVEL_VERSION << '\n';
    return kExitOk;
  }
  const auto& commands = TCommandRegistry::Commands();
  const auto found = commands.find(name);
  if (found == commands.end()) {
    std::cerr << "kronvel-maptool: unknown command \"" << name << "\"\n";
    PrintUsage(std::cerr);
    return kExitUsage;
  }
  const TMapToolCommand& command = found->second;
  if (command.Run)
    return RunCommand(name, command, command.Run, argc, argv);
  const auto& runners = TCommandRegistry::QtRunners();
  // Finds an entry only in a program that has the Qt code linked in.
  if (const auto runner = runners.find(name); runner != runners.end())
    return RunCommand(name, command, runner->second, argc, argv);
  if (qtCommands == TQtCommands::HandOver)
    return HandToQtHelper(name, argv);
  // Reached when the helper itself has no runner for the name; refusing here keeps it from handing
  // the command over again.
  return Refuse("kronvel-maptool: " + name + " is not a command of " + argv[0]);
}

}  // namespace kronvel::maptool
