/*
 * Checks the start-up sequence by running it against a fake main window and comparing what that
 * window was told. The fake appends a text line to Calls for the steps whose order matters, and
 * keeps other results in plain fields such as Selected, MapIndex and Title. The fixture supplies
 * an ini file in a temporary folder, a key chain held in memory, scripted dialogs and the language
 * files of the sources. A test writes settings first, then calls Run, then reads the log, the
 * fields, the messages told or the settings file.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <algorithm>
#include <map>

#include "DialogFakes.h"
#include "app/TLanguageWindows.h"
#include "app/TStartUpSequence.h"
#include "settings/PasswordStore.h"

namespace kronvel {
namespace {

using test::TScriptedDialogs;
using test::TTempFolder;

// The main window as start-up sees it: designed control states, and every
// call in order.
class TFakeMainWindow : public TStartUpWindow {
 public:
  // Sets the states directly instead of through RestoreOption, so the log is still empty when
  // start-up begins.
  TFakeMainWindow() {
    // The designed states of the door options: white, red, blue, green and
    // simple doors on; images loaded.
    for (TOptionControl on : {ocWhiteCheckBox, ocRedCheckBox, ocBlueCheckBox, ocGreenCheckBox,
                              ocSimpleCheckBox, ocLoadImagesCheckBox})
      Options[on] = true;
  }

  void StartTimers() override { Call("timers"); }
  void InitialiseMaps() override { Call("maps"); }
  // Clearing MobFileThere plays the missing file; the attempt is logged either way.
  bool LoadMobNames() override {
    Call("mobs");
    return MobFileThere;
  }
  void FillLangCombo(const std::string& langName) override { Call("lang combo " + langName); }
  void RestoreMaps() override { Call("auto-saves back"); }
  void ShowNickDialog() override { Call("nick dialog"); }
  void SetStartValues(const std::string& nick, const std::string& password) override {
    Call("start values");
    Nick = nick;
    Password = password;
  }
  void SetIsSDI(bool isSDI) override { Call(isSDI ? "sdi" : "mdi"); }
  // at() throws for a control that Options lacks, so a control newly read by start-up must also be
  // added to that map.
  bool OptionState(TOptionControl control) const override { return Options.at(control); }
  // The logged line stands for the control's handler running, which is how tests tell a restored
  // state from one left alone.
  void RestoreOption(TOptionControl control, bool state) override {
    Call("restore " + std::string(OptionKey(control).Name) + (state ? " on" : " off"));
    Options[control] = state;
  }
  int BlendPosition() const override { return Blend; }
  void SetBlendPosition(int position) override {
    Call("blend " + std::to_string(position));
    Blend = position;
  }
  int ComboIndex(TMapCombo combo) const override { return Selected[combo]; }
  int ComboCount(TMapCombo combo) const override { return Counts[combo]; }
  // Combo selections and map indexes stay out of the log; tests read them from the arrays, so they
  // don't appear in the expected call order.
  void SelectComboItem(TMapCombo combo, int index) override { Selected[combo] = index; }
  void SetMapIndex(TMapCombo combo, int index) override { MapIndex[combo] = index; }
  bool StayOnTop() const override { return OnTopBox; }
  void RestoreStayOnTop(bool state) override {
    Call("stay on top box");
    OnTopBox = state;
  }
  void SetCellSize(int cellSize) override { Call("cell size " + std::to_string(cellSize)); }
  void SetApplicationTitle(const std::string& title) override { Title = title; }
  void ApplyColorProfile() override { Call("profile"); }
  void RunLoadImagesHandler() override { Call("images"); }
  void ApplyLayout(bool isSDI) override { Call(isSDI ? "layout sdi" : "layout mdi"); }
  void PositionDisplay() override { Call("position display"); }
  void SetDoorInset(int inset) override { Call("door inset " + std::to_string(inset)); }
  void SetOwnPlayer(const std::string& netNick, const std::string& address) override {
    Call("own player " + netNick + " " + address);
  }
  void SetPositionKnown() override { Call("position known"); }
  void BuildFavoritesMenu() override { Call("favourites"); }
  void SetWindowStaysOnTop(bool onTop) override { Call(onTop ? "on top" : "normal"); }

  // Compares whole entries, so arguments count: "cell size 2" does not match "cell size 20".
  bool Called(const std::string& call) const {
    return std::find(Calls.begin(), Calls.end(), call) != Calls.end();
  }
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& call : Calls) {
      // rfind with position 0 can match at the very start alone, which makes this a prefix test.
      if (call.rfind(prefix, 0) == 0)
        found.push_back(call);
    }
    return found;
  }

  std::map<TOptionControl, bool> Options{
      {ocWaitReplyCheck, false},    {ocWhiteCheckBox, false},     {ocRedCheckBox, false},
      {ocBlueCheckBox, false},      {ocGreenCheckBox, false},     {ocGoldCheckBox, false},
      {ocSimpleCheckBox, false},    {ocMetatlCheckBox, false},    {ocAllDoorCheck, false},
      {ocBlendCheck, false},        {ocLabRadioButton, false},    {ocCastleRadioButton, false},
      {ocForestRadioButton, false}, {ocLoadImagesCheckBox, false}};
  int Blend = 0;
  // Starts with nothing selected, while MapIndex starts at -9, a value no test expects, so an
  // index that was never set shows up.
  std::array<int, kMapCombos> Selected{-1, -1, -1};
  // With four items the last valid index is 3, which the combo test uses as its upper edge.
  std::array<int, kMapCombos> Counts{4, 4, 8};
  std::array<int, kMapCombos> MapIndex{-9, -9, -9};
  bool OnTopBox = false;
  bool MobFileThere = true;
  std::string Nick, Password, Title;
  std::vector<std::string> Calls;

 private:
  void Call(const std::string& call) { Calls.push_back(call); }
};

class StartUpSequenceTest : public ::testing::Test {
 protected:
  StartUpSequenceTest() {
    MainForm.setObjectName("MainForm");
    // The form owns the label and deletes it. The text "designed" marks a label that no language
    // file has changed; the object name, not the variable's name, goes with the cell size text
    // expected after translation.
    StayOnTopLabel = new QLabel("designed", &MainForm);
    StayOnTopLabel->setObjectName("CellSizeLabel");
    Languages.AddWindow(&MainForm);
  }
  // Builds a new sequence each time but keeps the same window and settings, so a second Run in one
  // test sees what the first left behind.
  void Run() {
    TStartUpSequence sequence(Setups, Keys, Languages, Prompts);
    sequence.Run(Window);
  }
  // A failed write is reported as fatal, yet ASSERT_TRUE returns from this helper alone and the
  // calling test goes on.
  void Set(const char* section, const char* key, const char* value) {
    ASSERT_TRUE(Settings.WriteString(section, key, value));
  }

  // Declaration order matters here: Settings needs Folder, Keys needs KeyPlace, and Setups and
  // Languages need Prompts, so each must be constructed before its users.
  TTempFolder Folder;
  TIniFile Settings{Folder.Path("data.ini")};
  test::TMemoryKeySource KeyPlace;
  TKeyChain Keys{{&KeyPlace}};
  TScriptedDialogs Prompts;
  TSettings Setups{Settings, Prompts};
  TLanguageWindows Languages{test::LangFolderOfSources(), Prompts};
  QWidget MainForm;
  QLabel* StayOnTopLabel = nullptr;
  TFakeMainWindow Window;
};

TEST_F(StartUpSequenceTest, FirstRunWithoutSettingsFile) {
  Run();

  EXPECT_TRUE(Window.Called("nick dialog"));
  EXPECT_EQ(Window.Title, "Кронвел Лабиринта");
  EXPECT_EQ(StayOnTopLabel->text(), "Размер клетки");
  EXPECT_EQ(Window.Password, "");
  // Every saved state equals the designed one: no handler runs.
  EXPECT_TRUE(Window.CallsStartingWith("restore").empty());
  EXPECT_FALSE(Window.Called("stay on top box"));
  EXPECT_EQ(Window.MapIndex, (std::array<int, kMapCombos>{0, 0, 0}));
  EXPECT_EQ(Window.Selected, (std::array<int, kMapCombos>{0, 0, 0}));
  EXPECT_TRUE(Window.Called("cell size 20"));
  EXPECT_TRUE(Window.Called("door inset 7"));
  EXPECT_TRUE(Prompts.Told.empty());
  EXPECT_EQ(Window.Calls.front(), "timers");
  EXPECT_EQ(Window.Calls.back(), "normal");
}

TEST_F(StartUpSequenceTest, StepsRunInTheirOrder) {
  Run();
  // Compares the complete log, so an added, lost or moved step fails. "own player" is followed by
  // two spaces because the nick between them is empty.
  const std::vector<std::string> order = {"timers",
                                          "maps",
                                          "mobs",
                                          "lang combo Русский",
                                          "auto-saves back",
                                          "nick dialog",
                                          "start values",
                                          "mdi",
                                          "blend 0",
                                          "cell size 20",
                                          "profile",
                                          "images",
                                          "layout mdi",
                                          "position display",
                                          "door inset 7",
                                          "own player  127.0.0.1",
                                          "position known",
                                          "favourites",
                                          "normal"};
  EXPECT_EQ(Window.Calls, order);
}

TEST_F(StartUpSequenceTest, TheMapsComeBackUnlessSwitchedOff) {
  // "": no key at all.
  for (const char* value : {"", "0", "1"}) {
    SCOPED_TRACE(value);
    Window.Calls.clear();
    if (*value != '\0')
      Set("Setups", "RestoreMaps", value);
    Run();
    // For the empty string *value is the terminator, not '0', so a missing key is expected to
    // restore the maps just as "1" does.
    EXPECT_EQ(Window.Called("auto-saves back"), *value != '0');
  }
}

TEST_F(StartUpSequenceTest, DontShowSkipsTheNickDialog) {
  Set("Login", "DontShow", "1");
  Run();
  EXPECT_FALSE(Window.Called("nick dialog"));
  EXPECT_TRUE(Window.Called("start values"));
}

// An index outside the list falls back to 0 and is not clamped: 7 of 4 items gives 0, not 3. The
// last valid index, 3, is kept.
TEST_F(StartUpSequenceTest, SavedComboIndexOutsideItsListSelectsTheFirst) {
  Set("Setups", "LabComboBox", "7");
  Set("Setups", "CastleComboBox", "3");
  Set("Setups", "ForestComboBox", "-2");
  Run();
  EXPECT_EQ(Window.Selected, (std::array<int, kMapCombos>{0, 3, 0}));
  EXPECT_EQ(Window.MapIndex, (std::array<int, kMapCombos>{0, 3, 0}));
}

TEST_F(StartUpSequenceTest, CellSizeOutsideItsRangeIsClampedAndWrittenBack) {
  struct TCase {
    const char* Saved;
    int Used;
    int Inset;
  };
  // The insets agree with a third of the used size, rounded to nearest: 40 gives 13, 10 gives 3,
  // and 11 gives 4 where truncation would give 3.
  for (const TCase& c : {TCase{"55", 40, 13}, TCase{"5", 10, 3}, TCase{"11", 11, 4}}) {
    Set("Setups", "CellSizeSpin", c.Saved);
    // Without this, entries from an earlier pass could satisfy the checks below.
    Window.Calls.clear();
    Run();
    EXPECT_TRUE(Window.Called("cell size " + std::to_string(c.Used))) << c.Saved;
    EXPECT_TRUE(Window.Called("door inset " + std::to_string(c.Inset))) << c.Saved;
    // The default 0 differs from all expected sizes, so a missing key fails too.
    EXPECT_EQ(Settings.ReadInteger("Setups", "CellSizeSpin", 0), c.Used);
  }
}

TEST_F(StartUpSequenceTest, StayOnTopSurvivesTheLayout) {
  Set("Setups", "StayOnTopCheckBox", "1");
  Run();
  const auto box = std::find(Window.Calls.begin(), Window.Calls.end(), "stay on top box");
  const auto layout = std::find(Window.Calls.begin(), Window.Calls.end(), "layout mdi");
  ASSERT_NE(box, Window.Calls.end());
  // Iterators into one vector compare by position, so less means called earlier. The window's own
  // flag is expected last, after the layout.
  EXPECT_LT(box, layout);
  EXPECT_EQ(Window.Calls.back(), "on top");
}

// White saved as on and Lab saved as off equal the designed states, so neither is restored. Gold
// is written before Red here but expected after it: the order comes from the sequence, not from
// the file.
TEST_F(StartUpSequenceTest, OnlyChangedStatesRunTheirHandlersInOrder) {
  Set("Setups", "WhiteCheckBox", "1");
  Set("Setups", "GoldCheckBox", "1");
  Set("Setups", "RedCheckBox", "0");
  Set("Setups", "BlendCheck", "1");
  Set("Setups", "BlendTrackBar", "100");
  Set("Setups", "CastleRadioButton", "1");
  Set("Setups", "LabRadioButton", "0");
  Set("Setups", "LoadImagesCheckBox", "0");
  Run();
  EXPECT_EQ(Window.CallsStartingWith("restore"),
            (std::vector<std::string>{"restore RedCheckBox off", "restore GoldCheckBox on",
                                      "restore BlendCheck on", "restore CastleRadioButton on",
                                      "restore LoadImagesCheckBox off"}));
  EXPECT_TRUE(Window.Called("blend 100"));
}

TEST_F(StartUpSequenceTest, StoredNickAndPasswordReachTheWindow) {
  // This nick has 27 letters. The window's start values get it whole, while the own player gets
  // the first 20.
  const std::string nick = "Двадцатьпятьбуквврядуэтоник";
  ASSERT_TRUE(Settings.WriteString("Login", "Nick", nick));
  // Stored with the same key chain that Run hands to the sequence, so that it can be read back.
  ASSERT_TRUE(StorePassword(Settings, Keys, "pw"));
  Set("Setups", "IsSDI", "1");
  Run();
  EXPECT_EQ(Window.Nick, nick);
  EXPECT_EQ(Window.Password, "pw");
  EXPECT_TRUE(Window.Called("layout sdi"));
  EXPECT_TRUE(Window.Called("own player Двадцатьпятьбукввряд 127.0.0.1"));
}

TEST_F(StartUpSequenceTest, MissingMobFileIsToldInTheLanguage) {
  Window.MobFileThere = false;
  Run();
  // Stops the test before Told[0] is read from an empty list.
  ASSERT_EQ(Prompts.Told.size(), 1u);
  EXPECT_EQ(Prompts.Told[0].Icon, TUserDialogs::diError);
  EXPECT_EQ(Prompts.Told[0].Caption, "Ошибка");
  EXPECT_TRUE(Prompts.Told[0].Text.startsWith("Не найден файл mobs.txt"));
  // The missing file is reported, but start-up still goes on to the next steps.
  EXPECT_TRUE(Window.Called("nick dialog"));
}

// The message is expected in English and the title as a placeholder, as no language was loaded;
// start-up still reaches its last step.
TEST_F(StartUpSequenceTest, MissingLanguageCarriesOn) {
  Set("Setups", "Lang", "Klingon");
  Run();
  ASSERT_EQ(Prompts.Told.size(), 1u);
  EXPECT_EQ(Prompts.Told[0].Text, "Can't find language file!");
  EXPECT_EQ(Window.Title, "--- Not Found ---");
  EXPECT_EQ(StayOnTopLabel->text(), "designed");
  EXPECT_EQ(Window.Calls.back(), "normal");
}

TEST_F(StartUpSequenceTest, NoLanguageFolderKeepsTheDesignedTextsSilently) {
  TLanguageWindows noFolder{"", Prompts};
  // This object replaces the fixture's Languages for the run, so the form has to be registered
  // with it as well.
  noFolder.AddWindow(&MainForm);
  TStartUpSequence(Setups, Keys, noFolder, Prompts).Run(Window);
  EXPECT_TRUE(Prompts.Told.empty());
  EXPECT_EQ(StayOnTopLabel->text(), "designed");
  EXPECT_EQ(Window.Calls.back(), "normal");
}

TEST(NetNickTest, FirstTwentyCharacters) {
  EXPECT_EQ(TStartUpSequence::NetNickOf("short"), "short");
  EXPECT_EQ(TStartUpSequence::NetNickOf(std::string(25, 'a')), std::string(20, 'a'));
  // Each Ж takes two bytes in UTF-8, so cutting at 20 bytes would leave ten letters; the limit
  // counts characters.
  EXPECT_EQ(TStartUpSequence::NetNickOf("ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"), "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ");
}

}  // namespace
}  // namespace kronvel
