#pragma once

#include <string>
#include <string_view>

#include "pages/TPageState.h"

namespace kronvel {

// Largest mob file read.
constexpr std::size_t kMobFileMaxBytes = 1u << 20;

// Reads the mob file (Windows-1251 text, one name a line) into the list:
// each line trimmed, empty lines kept as empty names. False when the file
// is missing or cannot be read; the list is then left as it was.
bool LoadMobList(const std::string& path, TMobList& mobList);

// Splits the mob file's text into its names, as LoadMobList does.
TMobList MobListFromText(std::string_view utf8Text);

// The first name of the list equal to the line, or null.
const std::string* FindMob(const TMobList& mobList, std::string_view line);

}  // namespace kronvel
