/*
 * Turns the words after a command into named options and flags, then reads some of those options
 * as typed values. ParseCommandOptions gets the names it may accept from its caller and stops at
 * the first word that breaks the rules, so a result holds nothing unknown or repeated. TimeOption
 * and KindOption work on that result and keep an absent option apart from a malformed one: the
 * first is a success holding an empty optional, the second an error.
 */
#include "CommandOptions.h"

#include "JournalTime.h"

namespace kronvel {

std::optional<std::string> TCommandOptions::Value(const std::string& name) const {
  const auto found = Values.find(name);
  if (found == Values.end())
    return std::nullopt;
  return found->second;
}

TResult<TCommandOptions> ParseCommandOptions(const std::vector<std::string>& arguments,
                                             const std::set<std::string>& valued,
                                             const std::set<std::string>& flags) {
  TCommandOptions options;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // "--nick=a=b" splits at the first equals sign into "--nick" and "a=b"; "--nick=" gives an
    // empty value, which still counts as given.
    if (const std::size_t equals = name.find('='); name.starts_with("--") && equals != name.npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    // A flag written with a value, such as "--summary=1", does not match here and is refused below
    // as no option.
    if (flags.contains(name) && !value) {
      if (!options.Flags.insert(name).second)
        return TError{name + " is given twice"};
      continue;
    }
    if (!valued.contains(name))
      return TError{"\"" + arguments[i] + "\" is no option of this command"};
    if (!value) {
      if (i + 1 >= arguments.size())
        return TError{name + " needs a value"};
      // The next word is taken whatever it looks like, so "--nick --summary" makes "--summary" the
      // nick.
      value = arguments[++i];
    }
    if (!options.Values.emplace(name, *value).second)
      return TError{name + " is given twice"};
  }
  return options;
}

TResult<std::optional<std::int64_t>> TimeOption(const TCommandOptions& options,
                                                const std::string& name) {
  const std::optional<std::string> text = options.Value(name);
  if (!text)
    return std::optional<std::int64_t>();
  const std::optional<std::int64_t> time = ParseJournalTime(*text);
  if (!time)
    return TError{name + " \"" + *text + "\" is no time: give it as " + kJournalTimeForms};
  return std::optional<std::int64_t>(*time);
}

TResult<std::optional<TMapKind>> KindOption(const TCommandOptions& options) {
  const std::optional<std::string> kind = options.Value("--kind");
  if (!kind)
    return std::optional<TMapKind>();
  if (*kind == "lab")
    return std::optional<TMapKind>(mkLabyrinth);
  if (*kind == "castle")
    return std::optional<TMapKind>(mkCastle);
  if (*kind == "forest")
    return std::optional<TMapKind>(mkForest);
  return TError{"--kind must be lab, castle or forest, not \"" + *kind + "\""};
}

}  // namespace kronvel
