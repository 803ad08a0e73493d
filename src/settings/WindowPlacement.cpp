/*
 * Turns a window placement into settings values and back, and works out where the window goes: a
 * centred frame for a first start, or a kept frame fitted to the screens given. Reading yields
 * nothing without a positive width and height, while writing goes key by key and stops at the
 * first failure. The frame arithmetic uses only its arguments, and it picks one screen first, then
 * cuts the size, then moves the frame if too little of it shows.
 */
#include "settings/WindowPlacement.h"

#include <algorithm>
#include <utility>

#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

// A kept frame keeps at least this much of itself on a screen.
constexpr int kGripPixels = 48;
// The first start on a large screen takes this share of it.
constexpr int kFirstStartPercent = 80;
constexpr int kFirstStartWidestPercent = 90;  // with room asked for the map

// In long long: a kept frame's numbers come from the settings file and may
// be anything an int holds.
long long OverlapOf(long long start, long long length, long long otherStart,
                    long long otherLength) {
  // The spans 0 to 100 and 80 to 200 share 100 - 80 = 20; for spans apart the difference is
  // negative and becomes 0.
  return std::max(0LL,
                  std::min(start + length, otherStart + otherLength) - std::max(start, otherStart));
}

long long AreaOnScreen(const TScreenRect& frame, const TScreenRect& screen) {
  return OverlapOf(frame.Left, frame.Width, screen.Left, screen.Width) *
         OverlapOf(frame.Top, frame.Height, screen.Top, screen.Height);
}

// How far the frame's middle is from the screen's: the screen of a frame
// on none is the nearest. The square of a kept frame's distance can be more
// than a long long holds; a double orders it well enough.
double DistanceOf(const TScreenRect& frame, const TScreenRect& screen) {
  // Both middles are taken doubled, so an odd width loses no half pixel. All distances grow by the
  // same factor, which leaves their order unchanged.
  const auto dx =
      static_cast<double>((2LL * frame.Left + frame.Width) - (2LL * screen.Left + screen.Width));
  const auto dy =
      static_cast<double>((2LL * frame.Top + frame.Height) - (2LL * screen.Top + screen.Height));
  return dx * dx + dy * dy;
}

int ClampedStart(int start, int length, int screenStart, int screenLength) {
  // std::clamp needs its lower bound not above its upper one, so length must not exceed
  // screenLength; FrameOnScreens cuts the size before it calls this.
  return std::clamp(start, screenStart, screenStart + screenLength - length);
}

}  // namespace

std::string SplitterSizesText(const std::vector<int>& sizes) {
  std::string text;
  for (const int size : sizes) {
    if (!text.empty())
      text += ',';
    text += std::to_string(size);
  }
  return text;
}

std::vector<int> SplitterSizesOfText(std::string_view text) {
  std::vector<int> sizes;
  if (text.empty())
    return sizes;
  for (;;) {
    const std::size_t comma = text.find(',');
    const std::optional<int> size = ParseDecimal(text.substr(0, comma));
    // One part that is no number, or is negative, discards the sizes already read too, so the
    // caller gets the whole list or an empty one.
    if (!size || *size < 0)
      return {};
    sizes.push_back(*size);
    if (comma == std::string_view::npos)
      return sizes;
    text = text.substr(comma + 1);
  }
}

std::optional<TWindowPlacement> ReadWindowPlacement(const TIniFile& file) {
  TWindowPlacement placement;
  placement.Frame = {ReadSetting(file, setting::WindowLeft), ReadSetting(file, setting::WindowTop),
                     ReadSetting(file, setting::WindowWidth),
                     ReadSetting(file, setting::WindowHeight)};
  // Tested before the other keys are read: without a usable size, the maximised state and the
  // splitter sizes are dropped as well.
  if (placement.Frame.Width <= 0 || placement.Frame.Height <= 0)
    return std::nullopt;
  placement.Maximized = ReadSetting(file, setting::WindowMaximized);
  placement.ConfigSizes = SplitterSizesOfText(ReadSetting(file, setting::ConfigSplitterSizes));
  placement.MapSizes = SplitterSizesOfText(ReadSetting(file, setting::MapSplitterSizes));
  return placement;
}

TStatus WriteSplitterSizes(TIniFile& file, const TWindowPlacement& placement) {
  if (TStatus written = WriteSetting(file, setting::ConfigSplitterSizes,
                                     SplitterSizesText(placement.ConfigSizes));
      !written) {
    return written;
  }
  return WriteSetting(file, setting::MapSplitterSizes, SplitterSizesText(placement.MapSizes));
}

TStatus WriteWindowPlacement(TIniFile& file, const TWindowPlacement& placement) {
  const std::pair<const TIntegerKey*, int> numbers[] = {
      {&setting::WindowLeft, placement.Frame.Left},
      {&setting::WindowTop, placement.Frame.Top},
      {&setting::WindowWidth, placement.Frame.Width},
      {&setting::WindowHeight, placement.Frame.Height}};
  // Ends at the first write that fails, so the numbers before it may be new while those after it
  // are still the old ones.
  for (const auto& [key, value] : numbers) {
    if (TStatus written = WriteSetting(file, *key, value); !written)
      return written;
  }
  if (TStatus written = WriteSetting(file, setting::WindowMaximized, placement.Maximized);
      !written) {
    return written;
  }
  return WriteSplitterSizes(file, placement);
}

TScreenRect FirstStartFrame(const TScreenRect& screen, int leastWidth) {
  int width = kDesignedWindowWidth;
  int height = kDesignedWindowHeight;
  // The screen must be larger in both directions; one that is wide but too low gets the designed
  // size, and leastWidth plays no part.
  if (screen.Width > kDesignedWindowWidth && screen.Height > kDesignedWindowHeight) {
    width = std::max(kDesignedWindowWidth, screen.Width * kFirstStartPercent / 100);
    // On a screen 1920 wide, 80 % is 1536; a leastWidth of 1700 is under the 90 % limit of 1728,
    // so the width becomes 1700. On one 800 wide, 80 % is 640, the designed 669 stands and
    // leastWidth is not looked at.
    if (width > kDesignedWindowWidth)
      width = std::max(width, std::min(leastWidth, screen.Width * kFirstStartWidestPercent / 100));
    height = std::max(kDesignedWindowHeight, screen.Height * kFirstStartPercent / 100);
  }
  return {screen.Left + (screen.Width - width) / 2, screen.Top + (screen.Height - height) / 2,
          width, height};
}

TScreenRect FrameOnScreens(const TScreenRect& kept, const std::vector<TScreenRect>& screens) {
  if (screens.empty())
    return kept;
  // Pairs compare by area first and by the negated distance only on a tie, so among screens that
  // show none of the frame, each with area 0, the nearest one is the greatest.
  const auto mostOn = std::max_element(
      screens.begin(), screens.end(), [&kept](const TScreenRect& a, const TScreenRect& b) {
        return std::pair(AreaOnScreen(kept, a), -DistanceOf(kept, a)) <
               std::pair(AreaOnScreen(kept, b), -DistanceOf(kept, b));
      });
  const TScreenRect& screen = *mostOn;
  TScreenRect frame = kept;
  // The size is cut before the grip test and the move, as both work with the size the window will
  // really have.
  frame.Width = std::min(frame.Width, screen.Width);
  frame.Height = std::min(frame.Height, screen.Height);
  // Besides 48 pixels across, the top edge itself must be on the screen and more than 24 pixels
  // above its bottom: with a screen from 0 to 1080, a Top of 1055 passes and 1056 does not.
  const bool gripSeen =
      OverlapOf(frame.Left, frame.Width, screen.Left, screen.Width) >= kGripPixels &&
      frame.Top >= screen.Top && frame.Top < screen.Top + screen.Height - kGripPixels / 2;
  if (!gripSeen || AreaOnScreen(frame, screen) == 0) {
    // Each start moves only as far as it has to. A frame 800 wide at 1900 on a screen 1920 wide
    // shows 20 pixels, so Left becomes 1920 - 800 = 1120.
    frame.Left = ClampedStart(frame.Left, frame.Width, screen.Left, screen.Width);
    frame.Top = ClampedStart(frame.Top, frame.Height, screen.Top, screen.Height);
  }
  return frame;
}

}  // namespace kronvel
