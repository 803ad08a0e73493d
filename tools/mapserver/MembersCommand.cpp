/*
 * Adds, lists and removes the members kept in a data folder's member file. Each run parses its
 * arguments, checks the nick if the action takes one, reads the whole file into a map and, for add
 * and remove, changes that map and writes it back. Nothing on disk changes until WriteMemberFile
 * is called, and success is announced only after it has succeeded. Exit status 2 means bad
 * arguments or a refused nick, 1 a failure with the file or the membership.
 */
#include "MembersCommand.h"

#include <filesystem>
#include <optional>

#include "net/MemberProof.h"
#include "net/TMemberFile.h"

namespace kronvel {
namespace {

constexpr const char* kUsage =
    "usage: kronvel-mapserver members add NICK --data DIR\n"
    "       kronvel-mapserver members list --data DIR\n"
    "       kronvel-mapserver members remove NICK --data DIR\n";

struct TMembersArguments {
  std::string Action;
  std::optional<std::string> Nick;
  std::string DataFolder;
};

// Options and words may come in any order, and the last --data wins. A "--data" with nothing after
// it falls through to the dash test and is refused.
std::optional<TMembersArguments> ParseArguments(const std::vector<std::string>& arguments) {
  TMembersArguments parsed;
  std::vector<std::string> words;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--data" && i + 1 < arguments.size())
      parsed.DataFolder = arguments[++i];
    else if (argument.starts_with("--data="))
      parsed.DataFolder = argument.substr(7);
    else if (argument.starts_with("-"))
      return std::nullopt;
    else
      words.push_back(argument);
  }
  if (words.empty() || parsed.DataFolder.empty())
    return std::nullopt;
  parsed.Action = words[0];
  const bool named = parsed.Action == "add" || parsed.Action == "remove";
  if (parsed.Action != "list" && !named)
    return std::nullopt;
  // add and remove take exactly one nick, list takes none; this also makes words[1] present below.
  if (words.size() != (named ? 2u : 1u))
    return std::nullopt;
  if (named)
    parsed.Nick = words[1];
  return parsed;
}

int AddMember(TMembers& members, const std::string& path, const std::string& nick,
              std::ostream& out, std::ostream& errors) {
  // An existing member is left alone, since a new entry would replace the proof key that his
  // present key belongs to.
  if (members.contains(nick)) {
    errors << "kronvel-mapserver: \"" << nick
           << "\" is a member already; remove him first to give him a new key\n";
    return 1;
  }
  const TMemberKey key = NewMemberKey();
  // The map gets only what ProofKeyOf derives; the key itself goes to out alone, so it must be
  // printed in this run.
  members[nick] = ProofKeyOf(key);
  // Written before the key is shown, so that no key is handed out for a member who was not stored.
  if (TStatus written = WriteMemberFile(path, members); !written) {
    errors << "kronvel-mapserver: " << written.Message() << '\n';
    return 1;
  }
  out << "Member key of \"" << nick
      << "\" (shown this once; the player pastes it into the program's network settings):\n"
      << MemberKeyText(key) << '\n';
  return 0;
}

}  // namespace

int RunMembersCommand(const std::vector<std::string>& arguments, std::ostream& out,
                      std::ostream& errors) {
  const std::optional<TMembersArguments> parsed = ParseArguments(arguments);
  if (!parsed) {
    errors << kUsage;
    return 2;
  }
  if (parsed->Nick) {
    if (TStatus nick = CheckMemberNick(*parsed->Nick); !nick) {
      errors << "kronvel-mapserver: the nick is refused: " << nick.Message() << '\n';
      return 2;
    }
  }
  const std::string path = MemberFilePath(parsed->DataFolder);
  auto read = ReadMemberFile(path);
  if (!read) {
    errors << "kronvel-mapserver: " << read.Message() << '\n';
    return 1;
  }
  // The read has two layers: a failure was handled above, and a success without a value counts as
  // no members.
  TMembers members = read->value_or(TMembers{});
  if (parsed->Action == "list") {
    for (const auto& entry : members)
      out << entry.first << '\n';
    return 0;
  }
  if (parsed->Action == "add") {
    // The error is not looked at here; AddMember reports whether the file could be written.
    std::error_code error;
    std::filesystem::create_directories(parsed->DataFolder, error);
    return AddMember(members, path, *parsed->Nick, out, errors);
  }
  // erase returns how many entries went, so 0 means the nick was unknown and the file is left as
  // it was.
  if (members.erase(*parsed->Nick) == 0) {
    errors << "kronvel-mapserver: \"" << *parsed->Nick << "\" is not a member\n";
    return 1;
  }
  if (TStatus written = WriteMemberFile(path, members); !written) {
    errors << "kronvel-mapserver: " << written.Message() << '\n';
    return 1;
  }
  out << "\"" << *parsed->Nick << "\" is a member no more\n";
  return 0;
}

}  // namespace kronvel
