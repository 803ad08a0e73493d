#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "map/MapRecords.h"

namespace kronvel::maptool {

// Exit statuses of the tool.
constexpr int kExitOk = 0;
constexpr int kExitRefused = 1;
constexpr int kExitUsage = 2;

// A usage error: the command line did not say what the command needs.
struct TUsageError {
  std::string Message;
};

// The command line of one command: options with values, flags, and the
// remaining operands, checked against what the command accepts.
class TArguments {
 public:
  TArguments(const std::vector<std::string>& words, const std::set<std::string>& valueOptions,
             const std::set<std::string>& flagOptions);

  bool Has(const std::string& option) const;
  std::string Text(const std::string& option) const;  // required
  std::optional<std::string> OptionalText(const std::string& option) const;
  int Integer(const std::string& option, std::optional<int> fallback = std::nullopt) const;
  TMapKind Kind() const;  // --kind lab|castle|forest
  const std::vector<std::string>& Operands() const { return Words; }
  const std::string& Operand(std::size_t index) const;
  void ExpectOperands(std::size_t count) const;

 private:
  std::map<std::string, std::string> Values;
  std::set<std::string> Flags;
  std::vector<std::string> Words;
};

using TCommandRun = std::function<int(const TArguments&)>;

struct TMapToolCommand {
  std::string Name;
  std::string Usage;
  std::set<std::string> ValueOptions;
  std::set<std::string> FlagOptions;
  // Empty for a command that runs in the helper kronvel-maptool-qt.
  TCommandRun Run;
  // Lines the help prints below the usage, when the usage does not say enough.
  std::string Help = {};
};

// Commands register themselves from their own source file.
class TCommandRegistry {
 public:
  static std::map<std::string, TMapToolCommand>& Commands();
  struct TRegistration {
    explicit TRegistration(TMapToolCommand command);
  };
  // The code of the commands that need Qt, in the helper kronvel-maptool-qt.
  static std::map<std::string, TCommandRun>& QtRunners();
  struct TQtRunner {
    TQtRunner(const std::string& name, TCommandRun run);
  };
};

// Prints "FILE: reason" style refusals and returns kExitRefused.
int Refuse(const std::string& message);

}  // namespace kronvel::maptool

#include <memory>

#include "map/TMapStore.h"

namespace kronvel::maptool {

// A blank store with the kind active.
std::unique_ptr<TMapStore> BlankStore(TMapKind kind);

// A store with FILE loaded as kind; null after printing the refusal.
std::unique_ptr<TMapStore> LoadStore(TMapKind kind, const std::string& path);

// Writes the kind's map file; false after printing the refusal.
bool SaveStore(TMapStore& store, TMapKind kind, const std::string& path);

}  // namespace kronvel::maptool
