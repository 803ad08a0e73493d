/*
 * Carries the saved settings from data.ini into the main window in one fixed order, reaching the
 * window only through TStartUpWindow. Run starts the timers and blank maps, loads the language,
 * lets the nick dialog run, and then restores the controls before the layout and the own player
 * are set up. The option states are collected first and applied later, because setting a control
 * can run handlers. Values that do not fit a control are replaced by ones that do.
 */
#include "app/TStartUpSequence.h"

#include <algorithm>

#include "app/TLanguageWindows.h"
#include "app/TUserDialogs.h"
#include "map/MapDrawRules.h"
#include "settings/LanguageFiles.h"
#include "settings/PasswordStore.h"

namespace kronvel {
namespace {

// Counted in characters; in UTF-8 the result can take up to 80 bytes.
constexpr std::size_t kNetNickCharacters = 20;
constexpr std::string_view kOwnPlayerAddress = "127.0.0.1";

// Indexed by TOptionControl, so the order must match the enum. An entry left out at the end would
// be a null pointer, which OptionKey dereferences.
const std::array<const TBoolKey*, kOptionControls> kOptionKeys = {
    &setting::WaitReplyCheck,    &setting::WhiteCheckBox,      &setting::RedCheckBox,
    &setting::BlueCheckBox,      &setting::GreenCheckBox,      &setting::GoldCheckBox,
    &setting::SimpleCheckBox,    &setting::MetatlCheckBox,     &setting::AllDoorCheck,
    &setting::BlendCheck,        &setting::LabRadioButton,     &setting::CastleRadioButton,
    &setting::ForestRadioButton, &setting::LoadImagesCheckBox,
};

const std::array<const TIntegerKey*, kMapCombos> kComboKeys = {
    &setting::LabComboBox, &setting::CastleComboBox, &setting::ForestComboBox};

QString Text(std::string_view key) {
  return QString::fromStdString(LangText(key));
}

}  // namespace

const TBoolKey& OptionKey(TOptionControl control) {
  return *kOptionKeys[static_cast<std::size_t>(control)];
}

const TIntegerKey& MapComboKey(TMapCombo combo) {
  return *kComboKeys[static_cast<std::size_t>(combo)];
}

// Counts the bytes that start a character, those whose top two bits are not 10, and cuts where the
// 21st begins. With 25 Cyrillic letters of two bytes each, that start is at byte 40, so the first
// 40 bytes are returned. A nick of 20 characters or fewer comes back whole.
std::string TStartUpSequence::NetNickOf(const std::string& nick) {
  // Characters, not bytes: a UTF-8 sequence is never cut.
  std::size_t characters = 0;
  for (std::size_t at = 0; at < nick.size(); ++at) {
    const bool starts = (static_cast<unsigned char>(nick[at]) & 0xC0) != 0x80;
    if (starts && characters++ == kNetNickCharacters)
      return nick.substr(0, at);
  }
  return nick;
}

void TStartUpSequence::Run(TStartUpWindow& window) {
  window.StartTimers();
  window.InitialiseMaps();
  const bool mobFileMissing = !window.LoadMobNames();
  const bool dontShow = ReadSetting(Settings.File(), setting::DontShow);
  LoadLanguage(window, mobFileMissing);
  // Before the nick dialog, during which the auto-save may already run: it
  // then writes the maps that came back, not blank ones.
  if (ReadSetting(Settings.File(), setting::RestoreMaps))
    window.RestoreMaps();
  if (!dontShow)
    window.ShowNickDialog();
  // Read after the dialog has closed, so that a nick or password saved meanwhile is the one used.
  window.SetStartValues(ReadSetting(Settings.File(), setting::Nick),
                        ReadStoredPassword(Settings.File(), Keys));
  const bool isSDI = ReadSetting(Settings.File(), setting::IsSDI);
  window.SetIsSDI(isSDI);

  // Taken before the restoring calls below, so that a handler writing to data.ini cannot change
  // what the remaining options are restored to.
  const TKeptStates kept = ReadOptionStates(window);
  RestoreMapCombos(window);
  const int cellSize = RestoreCellSizeAndStayOnTop(window);
  // Comes after the map lists and the cell size, so the option handlers find those already
  // restored.
  RestoreOptions(window, kept);

  window.SetApplicationTitle(LangText("ApplicationTitle"));
  window.ApplyColorProfile();
  // RestoreOptions skips a box that already has its saved state, so the handler is called here to
  // make sure it runs at least once.
  window.RunLoadImagesHandler();
  window.ApplyLayout(isSDI);
  window.PositionDisplay();
  window.SetDoorInset(DoorInset(cellSize));
  window.SetOwnPlayer(NetNickOf(ReadSetting(Settings.File(), setting::Nick)),
                      std::string(kOwnPlayerAddress));
  window.SetPositionKnown();
  window.BuildFavoritesMenu();
  window.SetWindowStaysOnTop(window.StayOnTop());
}

void TStartUpSequence::LoadLanguage(TStartUpWindow& window, bool mobFileMissing) {
  const std::string langName = ReadSetting(Settings.File(), setting::Lang);
  window.FillLangCombo(langName);
  // A program without a language folder keeps the designed texts silently.
  if (!Languages.LangFolder().empty())
    Languages.Load(QString::fromStdString(langName));
  // The mob file is looked for before the language is loaded; its message
  // waits for the language so that it has its texts.
  if (mobFileMissing)
    Prompts.Message(Text("str37"), Text("str36"), TUserDialogs::diError);
}

// The control's present state is the fallback, so an option missing from the file keeps its
// designed value.
TStartUpSequence::TKeptStates TStartUpSequence::ReadOptionStates(TStartUpWindow& window) {
  TKeptStates kept;
  for (int index = 0; index < kOptionControls; ++index) {
    const auto control = static_cast<TOptionControl>(index);
    kept.Options[static_cast<std::size_t>(index)] =
        ReadSetting(Settings.File(), OptionKey(control), window.OptionState(control));
    // Setting the slider runs its change handler in the middle of this loop: the transparency
    // state is already read by then, but the kind buttons and the image option are not.
    if (control == ocBlendCheck) {
      window.SetBlendPosition(
          ReadSetting(Settings.File(), setting::BlendTrackBar, window.BlendPosition()));
    }
  }
  return kept;
}

// A saved index is used only if the list has that item; with 5 maps a saved 7 or -1 becomes 0. An
// empty list also gives 0. The file keeps its old value here. Selecting runs no handler, so the
// map index has to be set separately.
void TStartUpSequence::RestoreMapCombos(TStartUpWindow& window) {
  for (int index = 0; index < kMapCombos; ++index) {
    const auto combo = static_cast<TMapCombo>(index);
    const int saved = ReadSetting(Settings.File(), MapComboKey(combo), window.ComboIndex(combo));
    const bool listed = saved >= 0 && saved < window.ComboCount(combo);
    const int selected = listed ? saved : 0;
    window.SelectComboItem(combo, selected);
    window.SetMapIndex(combo, selected);
  }
}

int TStartUpSequence::RestoreCellSizeAndStayOnTop(TStartUpWindow& window) {
  const int savedCellSize = ReadSetting(Settings.File(), setting::CellSizeSpin);
  const bool stayOnTop = ReadSetting(Settings.File(), setting::StayOnTopCheckBox);
  if (stayOnTop != window.StayOnTop())
    window.RestoreStayOnTop(stayOnTop);
  // With sizes 10..40 a saved 60 becomes 40, which is shown, written back and returned for the
  // door inset. If the write is refused, the window still uses 40.
  const int cellSize = std::clamp(savedCellSize, kCellSizeMin, kCellSizeMax);
  window.SetCellSize(cellSize);
  // A size the box cannot show is kept as the size it shows.
  if (cellSize != savedCellSize)
    Settings.Write(setting::CellSizeSpin, cellSize);
  return cellSize;
}

void TStartUpSequence::RestoreOptions(TStartUpWindow& window, const TKeptStates& kept) {
  for (int index = 0; index < kOptionControls; ++index) {
    const auto control = static_cast<TOptionControl>(index);
    const bool state = kept.Options[static_cast<std::size_t>(index)];
    // The state is asked afresh for each control, since restoring an earlier one may have changed
    // it, as checking one kind button clears another.
    if (state != window.OptionState(control))
      window.RestoreOption(control, state);
  }
}

}  // namespace kronvel
