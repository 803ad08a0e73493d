// kronvel-demogame: a small game site on the loopback interface that speaks
// the game's page vocabulary, so that the program can be tried and tested
// without the real game.
//
//   kronvel-demogame [--seed N] [--port N] [--dump-truth DIR [--no-serve]]
//   kronvel-demogame --help | --version
//
// The first line on standard output is the port listened on.

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "demogame/DemoForm.h"
#include "demogame/TDemoServer.h"
#include "demogame/TDemoWorld.h"

namespace {

struct TOptions {
  std::uint32_t Seed = 1;
  int Port = 0;
  std::string TruthFolder;
  bool Serve = true;
  bool Help = false;
  bool Version = false;
};

constexpr const char* kUsage =
    "usage: kronvel-demogame [--seed N] [--port N] [--dump-truth DIR [--no-serve]]\n"
    "  --seed N          the world to generate (default 1)\n"
    "  --port N          loopback port to listen on (default: a free one)\n"
    "  --dump-truth DIR  write the world's maps as map files into DIR\n"
    "  --no-serve        stop after writing the maps\n"
    "  -h, --help        print this help and exit\n"
    "  -v, --version     print the version and exit\n";

// Walks the arguments once; an option with a value consumes the next argument too. No result means
// a wrong command line: an unknown option, a value missing at the end, or a number out of range. A
// repeated option keeps its last value.
std::optional<TOptions> ParseOptions(int argc, char** argv) {
  TOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    const bool hasValue = i + 1 < argc;
    if (option == "--help" || option == "-h") {
      // Help and version end the parsing at once: "--help --bad" prints the help, while "--bad
      // --help" is an error.
      options.Help = true;
      return options;
    }
    if (option == "--version" || option == "-v") {
      options.Version = true;
      return options;
    }
    if (option == "--no-serve") {
      options.Serve = false;
    } else if (option == "--seed" && hasValue) {
      const auto seed = kronvel::demogame::ParseWholeNumber(argv[++i]);
      if (!seed || *seed < 0)
        return std::nullopt;
      options.Seed = static_cast<std::uint32_t>(*seed);
    } else if (option == "--port" && hasValue) {
      const auto port = kronvel::demogame::ParseWholeNumber(argv[++i]);
      if (!port || *port < 0 || *port > 65535)
        return std::nullopt;
      options.Port = *port;
    } else if (option == "--dump-truth" && hasValue) {
      options.TruthFolder = argv[++i];
    } else {
      return std::nullopt;
    }
  }
  // Neither serving nor writing maps would leave nothing to do.
  if (!options.Serve && options.TruthFolder.empty())
    return std::nullopt;
  return options;
}

}  // namespace

// The exit code is 2 for a wrong command line, 1 when the maps cannot be written or the server
// cannot start, and 0 otherwise. Errors go to standard error, which keeps standard output for the
// port.
int main(int argc, char** argv) {
  const std::optional<TOptions> options = ParseOptions(argc, argv);
  if (!options) {
    std::cerr << kUsage;
    return 2;
  }
  if (options->Help) {
    std::cout << kUsage;
    return 0;
  }
  if (options->Version) {
    std::cout << "kronvel-demogame " << KRONVEL_VERSION << "\n";
    return 0;
  }
  const auto world = kronvel::demogame::TDemoWorld::Generate(options->Seed);
  if (!options->TruthFolder.empty()) {
    const kronvel::TStatus dumped = world->DumpTruth(options->TruthFolder);
    if (!dumped) {
      std::cerr << "kronvel-demogame: " << dumped.Message() << "\n";
      return 1;
    }
  }
  if (!options->Serve)
    return 0;
  kronvel::demogame::TDemoServer server(*world);
  const kronvel::TResult<int> port = server.Start(options->Port);
  if (!port) {
    std::cerr << "kronvel-demogame: " << port.Message() << "\n";
    return 1;
  }
  // The port comes from Start's result because the one asked for may be 0, which stands for any
  // free port. std::endl flushes the lines before Wait, so that a program reading them through a
  // pipe gets them.
  std::cout << *port << "\n"
            << "Demo game (seed " << options->Seed << "): http://127.0.0.1:" << *port << "/"
            << std::endl;
  server.Wait();
  return 0;
}
