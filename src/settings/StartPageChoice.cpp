/*
 * Chooses between the built-in demo game and the saved start page. The command line option is
 * tested first and settles the matter without reading the settings; otherwise a missing or blank
 * page also leads to the demo, with the hint flag set.
 */
#include "settings/StartPageChoice.h"

#include <algorithm>

#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

bool IsBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

}  // namespace

TStartPageChoice ChooseStartPage(const TIniFile& settings, bool demoOption) {
  TStartPageChoice choice;
  if (demoOption) {
    choice.DemoGame = true;
    return choice;
  }
  const TTextKey& key = setting::StartPage;
  // ReadSetting alone would give the key's default address for a missing key, and the demo would
  // never start on a fresh data.ini.
  const std::string page =
      settings.ValueExists(key.Section, key.Name) ? ReadSetting(settings, key) : std::string();
  if (IsBlank(page)) {
    choice.DemoGame = true;
    choice.TellWhereToSet = true;
    return choice;
  }
  choice.Page = page;
  return choice;
}

std::string DemoStartPage(int port) {
  return "http://127.0.0.1:" + std::to_string(port) + "/";
}

}  // namespace kronvel
