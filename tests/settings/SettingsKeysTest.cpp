/*
 * Checks typed reading and writing of settings keys on a small data.ini, then the choice of
 * folders for the program's files. The key tests read and write through a TIniFile in a temporary
 * folder. Most of the location tests fill a TLocationInputs, by hand or with
 * LocationInputsOfProcess, pass it to ResolveDataLocations and compare the resulting paths. The
 * others cover the steps around that choice: the command line option, the environment for
 * libraries, the private folder and the search for read-only data.
 */
#include "settings/SettingsKeys.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "TTempFolder.h"
#include "settings/SettingsLocation.h"

namespace kronvel {
namespace {

using test::TTempFolder;

// Nothing writes data.ini here, so each value read has to come from the default held by the key
// itself.
TEST(SettingsKeys, AnEmptyFileGivesTheDefaultOfEveryKey) {
  TTempFolder folder;
  const TIniFile ini(folder.Path("data.ini"));
  // The tables are split by key type because the type of the key decides what ReadSetting gives
  // back: text, bool or int.
  const std::pair<TTextKey, const char*> texts[] = {{setting::URLDarnea, "darnea.example/main.php"},
                                                    {setting::Lang, "Русский"},
                                                    {setting::StartPage, "http://darnea.example/"},
                                                    {setting::CurProfile, ""},
                                                    {setting::ServerIP, "127.0.0.1"},
                                                    {setting::Nick, ""},
                                                    {setting::ProxyAddress, ""},
                                                    {setting::ProxyPort, ""}};
  for (const auto& [key, value] : texts)
    EXPECT_EQ(ReadSetting(ini, key), value) << key.Name;
  const std::pair<TBoolKey, bool> bools[] = {{setting::IsSDI, false},
                                             {setting::WaitReplyCheck, false},
                                             {setting::WhiteCheckBox, true},
                                             {setting::RedCheckBox, true},
                                             {setting::BlueCheckBox, true},
                                             {setting::GreenCheckBox, true},
                                             {setting::GoldCheckBox, false},
                                             {setting::SimpleCheckBox, true},
                                             {setting::MetatlCheckBox, false},
                                             {setting::AllDoorCheck, false},
                                             {setting::BlendCheck, false},
                                             {setting::LabRadioButton, false},
                                             {setting::CastleRadioButton, false},
                                             {setting::ForestRadioButton, false},
                                             {setting::LoadImagesCheckBox, true},
                                             {setting::StayOnTopCheckBox, false},
                                             {setting::DontShow, false},
                                             {setting::UseProxy, false}};
  for (const auto& [key, value] : bools)
    EXPECT_EQ(ReadSetting(ini, key), value) << key.Name;
  // The three map boxes default to -1, which in a QComboBox means no selection; 0 would already
  // pick the first map.
  const std::pair<TIntegerKey, int> integers[] = {
      {setting::ServerPort, 55550},  {setting::BlendTrackBar, 0},   {setting::LabComboBox, -1},
      {setting::CastleComboBox, -1}, {setting::ForestComboBox, -1}, {setting::CellSizeSpin, 20}};
  for (const auto& [key, value] : integers)
    EXPECT_EQ(ReadSetting(ini, key), value) << key.Name;
  EXPECT_FALSE(ReadSetting(ini, setting::Psw));
}

// A third argument to ReadSetting takes the place of the key's own default, but gives way to a
// value in the file.
TEST(SettingsKeys, ControlKeysFallBackToTheControlsState) {
  TTempFolder folder;
  TIniFile ini(folder.Path("data.ini"));
  // WhiteCheckBox defaults to true by itself, so false here can only be the caller's fallback.
  EXPECT_FALSE(ReadSetting(ini, setting::WhiteCheckBox, false));
  EXPECT_EQ(ReadSetting(ini, setting::LabComboBox, 2), 2);
  ASSERT_TRUE(WriteSetting(ini, setting::WhiteCheckBox, true));
  ASSERT_TRUE(WriteSetting(ini, setting::LabComboBox, 3));
  // The fallbacks stay false and 2, unlike the stored 1 and 3, so a read that ignored the file
  // would show.
  EXPECT_TRUE(ReadSetting(ini, setting::WhiteCheckBox, false));
  EXPECT_EQ(ReadSetting(ini, setting::LabComboBox, 2), 3);
  // Pins the exact bytes while ini is still alive: a write reaches the disk at once, a bool is
  // stored as 1, keys stand in the order written and lines end in CR LF.
  EXPECT_EQ(folder.Read("data.ini"), "[Setups]\r\nWhiteCheckBox=1\r\nLabComboBox=3\r\n");
}

// Spaces around the number are accepted, but a stray letter rejects the whole text: "40a" gives
// 55550, not 40. That is also the default of ServerPort.
TEST(SettingsKeys, PortTextThatIsNoNumberGivesTheServersPort) {
  EXPECT_EQ(PortOfText("4000"), 4000);
  EXPECT_EQ(PortOfText(" 4000 "), 4000);
  EXPECT_EQ(PortOfText("40a"), 55550);
  EXPECT_EQ(PortOfText(""), 55550);
}

TEST(SettingsLocation, DataIniStaysBesideTheExecutableOnlyWhereOneIsAlready) {
  TTempFolder folder;
  // This file gives bin a Lang folder for the last checks below; it does not make bin portable,
  // since only a data.ini does that.
  folder.Write("bin/Lang/Russian.lng", "");
  folder.Write("portable/data.ini", "[Setups]\r\n");
  TLocationInputs inputs;
  inputs.InstalledDataFolder = folder.Path("share");
  // The home folder need not exist, because the paths are only compared as text.
  inputs.Home = "/home/player";
  const std::string bin = folder.Path("bin");
  const std::string portable = folder.Path("portable");
  // An empty ConfigHome or DataHome has the same effect as a relative one: the path falls back to
  // .config or .local/share under Home.
  struct TCase {
    std::string ExecutableFolder;
    std::optional<std::string> Option;
    std::string ConfigHome;
    std::string DataHome;
    std::string SettingsFile;
    std::string KeyFile;
    std::string MapsFolder;
  } cases[] = {
      // A copy the user made portable on purpose, or left beside a build.
      {portable, std::nullopt, "", "", portable + "/data.ini",
       "/home/player/.config/kronvel/password.key", "/home/player/.local/share/kronvel/maps"},
      // A folder the program may write to, but without a data.ini: the
      // user's folder (also for root running the program from /usr/bin).
      {bin, std::nullopt, "", "/data", "/home/player/.config/kronvel/data.ini",
       "/home/player/.config/kronvel/password.key", "/data/kronvel/maps"},
      {bin, std::nullopt, "/xdg", "relative", "/xdg/kronvel/data.ini", "/xdg/kronvel/password.key",
       "/home/player/.local/share/kronvel/maps"},
      {bin, std::nullopt, "relative", "", "/home/player/.config/kronvel/data.ini",
       "/home/player/.config/kronvel/password.key", "/home/player/.local/share/kronvel/maps"},
      // A settings file of its own keeps every file of the program beside it.
      {portable, std::string("/stick/other.ini"), "/xdg", "/data", "/stick/other.ini",
       "/stick/password.key", "/stick/maps"},
  };
  // One inputs object serves all rows, so every field that varies is set anew in each pass;
  // otherwise a value of the row before would leak in.
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.SettingsFile);
    inputs.ExecutableFolder = c.ExecutableFolder;
    inputs.SettingsOption = c.Option;
    inputs.ConfigHome = c.ConfigHome;
    inputs.DataHome = c.DataHome;
    const TDataLocations locations = ResolveDataLocations(inputs);
    EXPECT_EQ(locations.SettingsFile, c.SettingsFile);
    // An explicit option wins over a data.ini beside the executable: the last row runs from the
    // portable folder and still must not count as portable.
    EXPECT_EQ(locations.Portable, c.ExecutableFolder == portable && !c.Option);
    // The key does not follow a portable data.ini: the first row expects it under the user's
    // .config, so copying the portable folder leaves the key behind. With the option it lies
    // beside the named file.
    EXPECT_EQ(locations.KeyFile, c.KeyFile);
    EXPECT_EQ(locations.MapsFolder, c.MapsFolder);
  }
  // Lang/ is beside the executable, mobs.txt is not.
  inputs.ExecutableFolder = bin;
  // inputs still carries the option "/stick/other.ini" from the last row, so this also shows that
  // the option does not move the read-only files.
  const TDataLocations locations = ResolveDataLocations(inputs);
  // Each item is looked up on its own: Lang is found in bin, while mobs.txt falls back to the
  // installed data folder.
  EXPECT_EQ(locations.LangFolder, bin + "/Lang");
  EXPECT_EQ(locations.MobFile, folder.Path("share") + "/mobs.txt");
}

// The installed program run by root, in a folder root may write to: the
// settings go to root's own folder, and nothing is written beside it.
TEST(SettingsLocation, RootRunningTheInstalledProgramWritesNothingBesideIt) {
  TTempFolder folder;
  // Writing the program file also creates usr/bin, which holds no data.ini.
  folder.Write("usr/bin/kronvel", "");
  const std::string bin = folder.Path("usr/bin");
  // Without write access the test would prove nothing: the settings have to go elsewhere although
  // this folder could take them.
  ASSERT_EQ(::access(bin.c_str(), W_OK), 0);
  const TDataLocations locations =
      ResolveDataLocations(LocationInputsOfProcess(bin, folder.Path("usr/share"), std::nullopt));
  EXPECT_FALSE(locations.Portable);
  EXPECT_NE(FolderOf(locations.SettingsFile), bin);
  // The leading part depends on the environment of the test process, so only the ending is
  // checked: the last match must start exactly 17 characters before the end.
  EXPECT_EQ(locations.SettingsFile.rfind("/kronvel/data.ini"),
            locations.SettingsFile.size() - std::string("/kronvel/data.ini").size());
}

// The executable folder is given as /bin, so a path resolved against it instead of the working
// directory would fail here.
TEST(SettingsLocation, ARelativeSettingsFileIsTakenFromTheFolderOfTheStart) {
  const TDataLocations locations =
      ResolveDataLocations(LocationInputsOfProcess("/bin", "/share", std::string("stick/a.ini")));
  const std::string folder = std::filesystem::current_path().string() + "/stick";
  EXPECT_EQ(locations.SettingsFile, folder + "/a.ini");
  EXPECT_EQ(locations.MapsFolder, folder + "/maps");
}

// Libraries that follow the XDG variables then write under qt/ beside the settings file instead of
// in the user's home.
TEST(SettingsLocation, TheLibrariesFilesStayBesideASettingsFileOfItsOwn) {
  const std::vector<TEnvironmentValue> values = FolderEnvironmentBeside("/stick/kronvel/data.ini");
  std::vector<std::string> lines;
  for (const TEnvironmentValue& value : values)
    lines.push_back(value.Name + "=" + value.Value);
  // Comparing whole vectors also fixes the number of variables and their order.
  EXPECT_EQ(lines, (std::vector<std::string>{"XDG_CONFIG_HOME=/stick/kronvel/qt/config",
                                             "XDG_DATA_HOME=/stick/kronvel/qt/data",
                                             "XDG_CACHE_HOME=/stick/kronvel/qt/cache",
                                             "XDG_STATE_HOME=/stick/kronvel/qt/state"}));
}

// The result is an optional within an optional. The outer one is empty when the option is given
// without a path; the inner one is empty when the option is absent, which is no error.
TEST(SettingsLocation, SettingsOptionNamesAPath) {
  using TArguments = std::vector<std::string>;
  EXPECT_EQ(*SettingsOptionOf(TArguments{"--settings", "/a/data.ini"}), "/a/data.ini");
  EXPECT_EQ(*SettingsOptionOf(TArguments{"--demo", "--settings=/b.ini"}), "/b.ini");
  // The arrow reaches through the outer optional, so the call must have succeeded with nothing
  // chosen.
  EXPECT_FALSE(SettingsOptionOf(TArguments{"--demo"})->has_value());
  EXPECT_FALSE(SettingsOptionOf(TArguments{"--settings"}));
  EXPECT_FALSE(SettingsOptionOf(TArguments{"--settings="}));
}

TEST(SettingsLocation, PrivateFolderIsCreatedForTheUserOnly) {
  TTempFolder folder;
  const std::string path = folder.Path("config/kronvel");
  // Neither config nor config/kronvel exists yet, so the missing parent has to be created too.
  ASSERT_TRUE(EnsurePrivateFolder(path));
  // A second call on the existing folder must succeed as well, since a program needs its folder
  // again at each start.
  ASSERT_TRUE(EnsurePrivateFolder(path));
  const auto permissions = std::filesystem::status(path).permissions();
  // The mask drops bits such as set-group-ID, which a folder can inherit from its parent; what
  // remains must be exactly 0700.
  EXPECT_EQ(permissions & std::filesystem::perms::all, std::filesystem::perms::owner_all);
}

// The order of preference is share/kronvel beside the bin folder, then the source tree's data,
// then the fixed folder passed last.
TEST(SettingsLocation, ReadOnlyDataComesFromThePrefixTheProgramIsInstalledIn) {
  TTempFolder folder;
  folder.Write("prefix/share/kronvel/Lang/English.lng", "");
  folder.Write("prefix/bin/kronvel", "");
  // This prefix has a program but no share/kronvel, so the search has to go on past it.
  folder.Write("empty/bin/kronvel", "");
  folder.Write("source/data/Lang/English.lng", "");
  const std::string source = folder.Path("source/data");
  struct TCase {
    std::string ExecutableFolder;
    std::string SourceData;
    std::string Expected;
  } cases[] = {
      // Installed in a prefix: its data even where the source tree is still there.
      {folder.Path("prefix/bin"), source, folder.Path("prefix/share/kronvel")},
      // A build: the source tree's data.
      {folder.Path("empty/bin"), source, source},
      // Neither: the prefix the build was configured for.
      {folder.Path("empty/bin"), folder.Path("gone"), "/usr/share/kronvel"},
      {"", "", "/usr/share/kronvel"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ExecutableFolder + " " + c.SourceData);
    // The last row passes two empty paths: they must lead to the fixed folder and not be taken as
    // a place to search.
    EXPECT_EQ(ReadOnlyDataFolderFor(c.ExecutableFolder, c.SourceData, "/usr/share/kronvel"),
              c.Expected);
  }
}

}  // namespace
}  // namespace kronvel
