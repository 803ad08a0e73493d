#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "settings/TIniFile.h"

namespace kronvel {

// The keys of data.ini with their value forms and defaults. Keys named after
// a control hold that control's state; they are read with the control's
// current state as default where the caller gives one.
struct TTextKey {
  std::string_view Section;
  std::string_view Name;
  std::string_view Default;
};
struct TBoolKey {
  std::string_view Section;
  std::string_view Name;
  bool Default;
};
struct TIntegerKey {
  std::string_view Section;
  std::string_view Name;
  int Default;
};
struct TBinaryKey {
  std::string_view Section;
  std::string_view Name;
};

// The game site: a deployment setting.
inline constexpr std::string_view kGameSiteHost = "darnea.example";

inline constexpr std::string_view kSetupsSection = "Setups";
inline constexpr std::string_view kLoginSection = "Login";
inline constexpr std::string_view kProxySection = "Proxy";
inline constexpr std::string_view kColorProfilesSection = "ColorProfiles";
inline constexpr std::string_view kWindowSection = "Window";

// A combo box with no selection.
inline constexpr int kNoSelection = -1;
inline constexpr int kDefaultServerPort = 55550;

namespace setting {

inline constexpr TTextKey URLDarnea{kSetupsSection, "URLDarnea", "darnea.example/main.php"};
// The debugging port of the external browser, always reached on loopback.
inline constexpr TIntegerKey DebugPort{kSetupsSection, "DebugPort", 9222};
inline constexpr TTextKey Lang{kSetupsSection, "Lang", "Русский"};
inline constexpr TTextKey StartPage{kSetupsSection, "StartPage", "http://darnea.example/"};
inline constexpr TBoolKey IsSDI{kSetupsSection, "IsSDI", false};
inline constexpr TTextKey CurProfile{kSetupsSection, "CurProfile", ""};
inline constexpr TTextKey ServerIP{kSetupsSection, "ServerIP", "127.0.0.1"};
inline constexpr TIntegerKey ServerPort{kSetupsSection, "ServerPort", kDefaultServerPort};
inline constexpr TBoolKey WaitReplyCheck{kSetupsSection, "WaitReplyCheck", false};
inline constexpr TBoolKey WhiteCheckBox{kSetupsSection, "WhiteCheckBox", true};
inline constexpr TBoolKey RedCheckBox{kSetupsSection, "RedCheckBox", true};
inline constexpr TBoolKey BlueCheckBox{kSetupsSection, "BlueCheckBox", true};
inline constexpr TBoolKey GreenCheckBox{kSetupsSection, "GreenCheckBox", true};
inline constexpr TBoolKey GoldCheckBox{kSetupsSection, "GoldCheckBox", false};
inline constexpr TBoolKey SimpleCheckBox{kSetupsSection, "SimpleCheckBox", true};
inline constexpr TBoolKey MetatlCheckBox{kSetupsSection, "MetatlCheckBox", false};
inline constexpr TBoolKey AllDoorCheck{kSetupsSection, "AllDoorCheck", false};
inline constexpr TBoolKey BlendCheck{kSetupsSection, "BlendCheck", false};
inline constexpr TIntegerKey BlendTrackBar{kSetupsSection, "BlendTrackBar", 0};
inline constexpr TBoolKey LabRadioButton{kSetupsSection, "LabRadioButton", false};
inline constexpr TBoolKey CastleRadioButton{kSetupsSection, "CastleRadioButton", false};
inline constexpr TBoolKey ForestRadioButton{kSetupsSection, "ForestRadioButton", false};
inline constexpr TBoolKey LoadImagesCheckBox{kSetupsSection, "LoadImagesCheckBox", true};
inline constexpr TIntegerKey LabComboBox{kSetupsSection, "LabComboBox", kNoSelection};
inline constexpr TIntegerKey CastleComboBox{kSetupsSection, "CastleComboBox", kNoSelection};
inline constexpr TIntegerKey ForestComboBox{kSetupsSection, "ForestComboBox", kNoSelection};
inline constexpr TIntegerKey CellSizeSpin{kSetupsSection, "CellSizeSpin", 20};
inline constexpr TBoolKey StayOnTopCheckBox{kSetupsSection, "StayOnTopCheckBox", false};
// The own cells go to the map server as the pages write them.
inline constexpr TBoolKey ShareCells{kSetupsSection, "ShareCells", true};
// The map server is reached over TLS ("Шифрование (TLS)").
inline constexpr TBoolKey UseTls{kSetupsSection, "UseTls", false};
// At start-up the newest auto-save of each kind comes back into the maps.
inline constexpr TBoolKey RestoreMaps{kSetupsSection, "RestoreMaps", true};
// Walking a route for the player: the pause between steps (never under
// 200 ms) and how long a step waits for its page, in milliseconds.
inline constexpr TIntegerKey WalkPause{kSetupsSection, "WalkPause", 400};
inline constexpr TIntegerKey WalkPageTimeLimit{kSetupsSection, "WalkPageTimeLimit", 10000};
// Exploring stops where a page shows loot or a mob the map did not hold.
inline constexpr TBoolKey StopOnNewLootItem{kSetupsSection, "StopOnNewLootItem", true};
// The route options "Обходить ловушки" (F9) and "Игнор дверей" (F10).
inline constexpr TBoolKey SkipOblomItem{kSetupsSection, "SkipOblomItem", true};
inline constexpr TBoolKey SkipDoorItem{kSetupsSection, "SkipDoorItem", true};
// The folders of map files and auto-saves, and of the favourites' .url
// shortcuts; absent or empty: the program's own folders.
inline constexpr TTextKey MapsFolder{kSetupsSection, "MapsFolder", ""};
inline constexpr TTextKey FavoritesFolder{kSetupsSection, "FavoritesFolder", ""};
inline constexpr TBoolKey DontShow{kLoginSection, "DontShow", false};
inline constexpr TTextKey Nick{kLoginSection, "Nick", ""};
inline constexpr TBinaryKey Psw{kLoginSection, "Psw"};
// The map server member key, sealed as Psw is.
inline constexpr TBinaryKey MemberKey{kSetupsSection, "MemberKey"};
inline constexpr TBoolKey UseProxy{kProxySection, "UseProxy", false};
inline constexpr TTextKey ProxyAddress{kProxySection, "ProxyAddress", ""};
inline constexpr TTextKey ProxyPort{kProxySection, "ProxyPort", ""};
// The main window as it was closed: its frame's place and size (a width of
// 0: never kept), whether it was maximised, and the panel sizes of its two
// splitters as comma-separated pixels.
inline constexpr TIntegerKey WindowLeft{kWindowSection, "Left", 0};
inline constexpr TIntegerKey WindowTop{kWindowSection, "Top", 0};
inline constexpr TIntegerKey WindowWidth{kWindowSection, "Width", 0};
inline constexpr TIntegerKey WindowHeight{kWindowSection, "Height", 0};
inline constexpr TBoolKey WindowMaximized{kWindowSection, "Maximized", false};
inline constexpr TTextKey ConfigSplitterSizes{kWindowSection, "ConfigSplitter", ""};
inline constexpr TTextKey MapSplitterSizes{kWindowSection, "MapSplitter", ""};

}  // namespace setting

std::string ReadSetting(const TIniFile& file, const TTextKey& key);
bool ReadSetting(const TIniFile& file, const TBoolKey& key);
int ReadSetting(const TIniFile& file, const TIntegerKey& key);
// The block; nothing when the key is absent or not hexadecimal text.
std::optional<std::vector<std::uint8_t>> ReadSetting(const TIniFile& file, const TBinaryKey& key);

// Control states: a missing key leaves the control as it is.
bool ReadSetting(const TIniFile& file, const TBoolKey& key, bool currentState);
int ReadSetting(const TIniFile& file, const TIntegerKey& key, int currentState);

TStatus WriteSetting(TIniFile& file, const TTextKey& key, std::string_view value);
TStatus WriteSetting(TIniFile& file, const TBoolKey& key, bool value);
TStatus WriteSetting(TIniFile& file, const TIntegerKey& key, int value);
TStatus WriteSetting(TIniFile& file, const TBinaryKey& key, const std::vector<std::uint8_t>& bytes);

// A port typed by the user: the decimal number, or the map server's usual
// port when the text is not one.
int PortOfText(std::string_view text);

}  // namespace kronvel
