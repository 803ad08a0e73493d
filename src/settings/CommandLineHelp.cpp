/*
 * Answers a command line that asks for the help or the version with a ready text, and gives no
 * value for any other, so that the caller can tell the two cases apart.
 */
#include "settings/CommandLineHelp.h"

namespace kronvel {
namespace {

constexpr const char* kHelp =
    "usage: kronvel [--demo] [--settings PATH] [Qt options] [FILE...]\n"
    "Maps the labyrinths, castles and forests of the browser game as they are walked.\n"
    "\n"
    "  --demo             open the built-in demo game on a loopback port instead of\n"
    "                     the stored start page (the stored start page stays)\n"
    "  --settings PATH    use the settings file PATH (also --settings=PATH)\n"
    "  -h, --help         print this help and exit\n"
    "  -v, --version      print the version and exit\n"
    "  FILE               a map file (.qrx) to load into the maps of its kind, or a\n"
    "                     merge file (.mrg) to merge; with the program running on\n"
    "                     the same settings, the files go to its window\n"
    "\n"
    "Qt's own options (-platform NAME, -style NAME, -reverse, ...) are taken as well.\n";

}  // namespace

// Scans from left to right and the first request wins: "-v -h" gives the version. Arguments it
// does not know are passed over, so "map.qrx -h" still gives the help.
std::optional<TCommandLineAnswer> HelpOrVersionAnswer(const std::vector<std::string>& arguments,
                                                      const std::string& langFolder) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--settings") {
      // Steps over the path, so in "--settings -h" the "-h" is a file name, not a request. With no
      // path after it, the loop just ends. "--settings=PATH" is a single argument and needs no
      // skip.
      ++i;
    } else if (argument == "--help" || argument == "-h") {
      if (langFolder.empty())
        return TCommandLineAnswer{kHelp, 0};
      // The std::string is needed because two C strings cannot be joined with +.
      return TCommandLineAnswer{std::string(kHelp) + "Language files: " + langFolder + "\n", 0};
    } else if (argument == "--version" || argument == "-v") {
      return TCommandLineAnswer{std::string("kronvel ") + KRONVEL_VERSION + "\n", 0};
    }
  }
  return std::nullopt;
}

}  // namespace kronvel
