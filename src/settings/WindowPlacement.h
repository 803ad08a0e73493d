#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "settings/TIniFile.h"

namespace kronvel {

struct TScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  bool operator==(const TScreenRect&) const = default;
};

// The main window's place, size, maximised state and splitter panels as
// data.ini keeps them between runs.
struct TWindowPlacement {
  TScreenRect Frame;
  bool Maximized = false;
  std::vector<int> ConfigSizes;
  std::vector<int> MapSizes;
  bool operator==(const TWindowPlacement&) const = default;
};

// The size the window is designed for.
inline constexpr int kDesignedWindowWidth = 669;
inline constexpr int kDesignedWindowHeight = 585;

// The kept placement; nothing when none was kept or the size is not one.
std::optional<TWindowPlacement> ReadWindowPlacement(const TIniFile& file);
TStatus WriteWindowPlacement(TIniFile& file, const TWindowPlacement& placement);
TStatus WriteSplitterSizes(TIniFile& file, const TWindowPlacement& placement);

// Splitter panel sizes as kept: "250,419"; an empty list for text that is
// not a list of sizes.
std::string SplitterSizesText(const std::vector<int>& sizes);
std::vector<int> SplitterSizesOfText(std::string_view text);

// The frame of the first start: the designed size, or about 80 % of a
// larger screen, centred on it; where 80 % is more than the designed width,
// at least leastWidth wide, up to 90 % of the screen.
TScreenRect FirstStartFrame(const TScreenRect& screen, int leastWidth = 0);
// The kept frame on the screens there are now: no larger than the screen it
// is mostly on, and moved onto it when less than a grip of it is left on
// any screen. No screen: the frame as kept.
TScreenRect FrameOnScreens(const TScreenRect& kept, const std::vector<TScreenRect>& screens);

}  // namespace kronvel
