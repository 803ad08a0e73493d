/*
 * Sorts the words of a command line into option values, flags and operands, and keeps the tables
 * in which commands and their Qt code are found by name. A command's code gets a TArguments and
 * takes what it needs from it: whatever is missing or malformed is thrown as TUsageError, while a
 * map file that cannot be loaded or written is printed through Refuse and reported by the return
 * value. The tables are filled by registration objects and read when a command is looked up.
 */
#include "TMapToolCommand.h"

#include <charconv>
#include <iostream>

namespace kronvel::maptool {

TArguments::TArguments(const std::vector<std::string>& words,
                       const std::set<std::string>& valueOptions,
                       const std::set<std::string>& flagOptions) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const std::string& word = words[i];
    // A lone "-" is an operand, as the size test keeps it out of the options.
    if (word.size() > 1 && word[0] == '-') {
      if (valueOptions.count(word) != 0) {
        if (i + 1 >= words.size())
          throw TUsageError{word + " needs a value"};
        // The next word is taken whatever it looks like, so "--map -5" stores "-5" instead of
        // reporting an unknown option. A repeated option keeps its last value.
        Values[word] = words[++i];
      } else if (flagOptions.count(word) != 0) {
        Flags.insert(word);
      } else {
        throw TUsageError{"unknown option " + word};
      }
    } else {
      Words.push_back(word);
    }
  }
}

bool TArguments::Has(const std::string& option) const {
  return Values.count(option) != 0 || Flags.count(option) != 0;
}

std::string TArguments::Text(const std::string& option) const {
  auto value = OptionalText(option);
  if (!value)
    throw TUsageError{option + " is required"};
  return *value;
}

std::optional<std::string> TArguments::OptionalText(const std::string& option) const {
  const auto found = Values.find(option);
  if (found == Values.end())
    return std::nullopt;
  return found->second;
}

int TArguments::Integer(const std::string& option, std::optional<int> fallback) const {
  const auto text = OptionalText(option);
  if (!text) {
    if (fallback)
      return *fallback;
    throw TUsageError{option + " is required"};
  }
  int value = 0;
  const auto [end, error] = std::from_chars(text->data(), text->data() + text->size(), value);
  // The whole text must be consumed: "12x" stops at the x and is refused, as are an empty text, a
  // leading "+" and a number too large for int.
  if (error != std::errc() || end != text->data() + text->size()) {
    throw TUsageError{option + " needs a whole number, not \"" + *text + "\""};
  }
  return value;
}

TMapKind TArguments::Kind() const {
  const std::string kind = Text("--kind");
  if (kind == "lab")
    return mkLabyrinth;
  if (kind == "castle")
    return mkCastle;
  if (kind == "forest")
    return mkForest;
  throw TUsageError{"--kind must be lab, castle or forest, not \"" + kind + "\""};
}

const std::string& TArguments::Operand(std::size_t index) const {
  if (index >= Words.size())
    throw TUsageError{"a file operand is missing"};
  return Words[index];
}

// Commands call this first, so that a surplus file is refused before any work is done.
void TArguments::ExpectOperands(std::size_t count) const {
  if (Words.size() != count) {
    throw TUsageError{"expected " + std::to_string(count) + " file operand(s), got " +
                      std::to_string(Words.size())};
  }
}

std::map<std::string, TMapToolCommand>& TCommandRegistry::Commands() {
  // A local static exists from its first use, so registration objects in other source files can
  // fill it during static initialisation, in whatever order they run.
  static std::map<std::string, TMapToolCommand> commands;
  return commands;
}

TCommandRegistry::TRegistration::TRegistration(TMapToolCommand command) {
  // The key is copied out first, because the command, its Name included, is moved from in the next
  // statement.
  const std::string name = command.Name;
  Commands().emplace(name, std::move(command));
}

std::map<std::string, TCommandRun>& TCommandRegistry::QtRunners() {
  static std::map<std::string, TCommandRun> runners;
  return runners;
}

TCommandRegistry::TQtRunner::TQtRunner(const std::string& name, TCommandRun run) {
  // emplace keeps the entry already there, so a second runner of the same name has no effect.
  QtRunners().emplace(name, std::move(run));
}

int Refuse(const std::string& message) {
  std::cerr << message << '\n';
  return kExitRefused;
}

}  // namespace kronvel::maptool

#include "map/MapFile.h"

namespace kronvel::maptool {

std::unique_ptr<TMapStore> BlankStore(TMapKind kind) {
  auto store = TMapStore::Create();
  store->MapKind = kind;
  return store;
}

std::unique_ptr<TMapStore> LoadStore(TMapKind kind, const std::string& path) {
  auto store = BlankStore(kind);
  // The reason is printed here, so a caller that gets null only has to return kExitRefused.
  if (TStatus loaded = LoadMapFile(*store, kind, path); !loaded) {
    Refuse(loaded.Message());
    return nullptr;
  }
  return store;
}

bool SaveStore(TMapStore& store, TMapKind kind, const std::string& path) {
  if (TStatus written = WriteMapFile(store, kind, path); !written) {
    Refuse(written.Message());
    return false;
  }
  return true;
}

}  // namespace kronvel::maptool
