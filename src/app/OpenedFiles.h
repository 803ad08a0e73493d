#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/TMapStore.h"

namespace kronvel {

// A file named on the command line (or handed over by a second start): a map
// file, by its ".qrx", of the kind its name ends with ("_Castle.qrx",
// "_100x100.qrx", with or without "_AutoSave"; else a labyrinth), a merge
// file by its ".mrg", or neither. Map files have no header, so the name is
// all there is to tell; the load refuses a file whose size does not fit.
struct TOpenedFile {
  enum TType { ofMap, ofMerge, ofNeither };
  std::string Path;
  TType Type = ofNeither;
  TMapKind MapKind = mkLabyrinth;
  bool operator==(const TOpenedFile&) const = default;
};
TOpenedFile ClassifyOpenedFile(const std::string& path);

// The files among the program's arguments (the toolkit took its own before):
// every argument that is no option, and each one after "--".
std::vector<std::string> FileArguments(const std::vector<std::string>& arguments);

// What a second start hands the running window: a first line naming the
// message, then one absolute path a line, then an empty line. At most kHandoffMaxFiles paths of
// at most kHandoffMaxPathBytes each, no control character in a path.
constexpr std::size_t kHandoffMaxFiles = 64;
constexpr std::size_t kHandoffMaxPathBytes = 4096;
constexpr std::size_t kHandoffMaxBytes = 16 + kHandoffMaxFiles * (kHandoffMaxPathBytes + 1) + 1;
std::string EncodeHandoff(const std::vector<std::string>& paths);
// Nothing when the bytes are not a whole message within those bounds.
std::optional<std::vector<std::string>> DecodeHandoff(std::string_view bytes);

}  // namespace kronvel
