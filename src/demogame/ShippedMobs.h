#pragma once

#include <string_view>

namespace kronvel::demogame {

// The bytes of the mob file the program ships (data/mobs.txt, Windows-1251),
// compiled in when the demo game is built.
std::string_view ShippedMobFileBytes();

}  // namespace kronvel::demogame
