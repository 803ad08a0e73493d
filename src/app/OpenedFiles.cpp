/*
 * Sorts out which files a start was asked to open and carries their paths to a running window.
 * FileArguments picks the paths from the arguments, and ClassifyOpenedFile tells a file's type
 * from its name without touching the disk. EncodeHandoff and DecodeHandoff are the two ends of one
 * text format, so a change to one needs the same change in the other.
 */
#include "app/OpenedFiles.h"

#include <algorithm>
#include <cctype>

namespace kronvel {
namespace {

constexpr std::string_view kHandoffFirstLine = "kronvel-open 1\n";

std::string Lower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return lower;
}

bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool IsPathInMessage(std::string_view path) {
  if (path.empty() || path.front() != '/' || path.size() > kHandoffMaxPathBytes)
    return false;
  return std::none_of(path.begin(), path.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

}  // namespace

TOpenedFile ClassifyOpenedFile(const std::string& path) {
  TOpenedFile file{path};
  const std::size_t slash = path.find_last_of('/');
  const std::string name = Lower(slash == std::string::npos ? path : path.substr(slash + 1));
  // A name that is nothing but the ending, such as ".mrg", stays ofNeither.
  if (EndsWith(name, ".mrg") && name.size() > 4) {
    file.Type = TOpenedFile::ofMerge;
  } else if (EndsWith(name, ".qrx") && name.size() > 4) {
    file.Type = TOpenedFile::ofMap;
    if (EndsWith(name, "_castle.qrx"))
      file.MapKind = mkCastle;
    else if (EndsWith(name, "_100x100.qrx") || EndsWith(name, "_100x100_autosave.qrx"))
      file.MapKind = mkForest;
  }
  return file;
}

std::vector<std::string> FileArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> files;
  bool optionsEnded = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (optionsEnded || argument.empty() || argument.front() != '-') {
      if (!argument.empty())
        files.push_back(argument);
    } else if (argument == "--") {
      optionsEnded = true;
    } else if (argument == "--settings") {
      ++i;  // its path is no file to open
    }
  }
  return files;
}

// The paths are not checked here: an empty or relative one makes DecodeHandoff refuse the whole
// message.
std::string EncodeHandoff(const std::vector<std::string>& paths) {
  std::string message(kHandoffFirstLine);
  for (const std::string& path : paths)
    message += path + "\n";
  return message + "\n";
}

std::optional<std::vector<std::string>> DecodeHandoff(std::string_view bytes) {
  if (bytes.size() > kHandoffMaxBytes ||
      bytes.substr(0, kHandoffFirstLine.size()) != kHandoffFirstLine)
    return std::nullopt;
  bytes.remove_prefix(kHandoffFirstLine.size());
  std::vector<std::string> paths;
  for (;;) {
    const std::size_t end = bytes.find('\n');
    if (end == std::string_view::npos)
      return std::nullopt;
    const std::string_view path = bytes.substr(0, end);
    bytes.remove_prefix(end + 1);
    // No path can be empty, so the first empty line is the end, and bytes after it spoil the
    // message.
    if (path.empty())  // the empty line ends the message
      return bytes.empty() ? std::optional(paths) : std::nullopt;
    // Tested before the path is added, so the 64th path is still taken and a 65th refuses
    // everything.
    if (paths.size() == kHandoffMaxFiles || !IsPathInMessage(path))
      return std::nullopt;
    paths.emplace_back(path);
  }
}

}  // namespace kronvel
