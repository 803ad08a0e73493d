#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kronvel {

// The names of the game's monsters, from the mob file. Only these names
// make it into a cell's mob text, so other players are left out.
struct TMobList {
  std::vector<std::string> Items;  // UTF-8, trimmed; empty lines give empty names
  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
};

// One kind of collected loot and the summed amount (negative amounts are
// possible: unreadable amounts count as -1).
struct TGLut {
  std::string Name;
  std::int32_t Count = 0;

  friend bool operator==(const TGLut&, const TGLut&) = default;
};

// The loot collected during this run, in order of first appearance; names
// are unique. Never saved.
struct TGettingLut {
  std::vector<TGLut> Items;
  std::int32_t Count() const { return static_cast<std::int32_t>(Items.size()); }
};

// What the page reading keeps beside the map store for the whole run.
struct TPageState {
  TMobList MobList;
  TGettingLut GettingLut;
};

// Why the reading of a page stopped before its end.
enum TPageErrorKind : std::uint8_t {
  peConversion,  // a number on the page was not a whole number
  peAutomation,  // a document or element the reader needs was not there
};

struct TPageError {
  TPageErrorKind Kind = peConversion;
  std::string Message;
};

}  // namespace kronvel
