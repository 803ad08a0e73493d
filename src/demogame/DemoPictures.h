#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kronvel::demogame {

// The pictures of the pages, drawn as small SVG images whatever their names
// end with: `name` is the path below the picture folder ("go2.gif",
// "cells/trap_01.jpg"). Nothing for a name the game does not use.
std::optional<std::string> PictureSvg(std::string_view name);

}  // namespace kronvel::demogame
