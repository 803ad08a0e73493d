#pragma once

#include <array>
#include <string>

#include "app/TSettings.h"
#include "settings/SettingsKeys.h"

namespace kronvel {

class TKeyChain;
class TLanguageWindows;
class TUserDialogs;

// The option controls start-up restores from data.ini, in the order their
// saved states are set.
enum TOptionControl {
  ocWaitReplyCheck,
  ocWhiteCheckBox,
  ocRedCheckBox,
  ocBlueCheckBox,
  ocGreenCheckBox,
  ocGoldCheckBox,
  ocSimpleCheckBox,
  ocMetatlCheckBox,
  ocAllDoorCheck,
  ocBlendCheck,
  ocLabRadioButton,
  ocCastleRadioButton,
  ocForestRadioButton,
  ocLoadImagesCheckBox,
};
inline constexpr int kOptionControls = 14;
const TBoolKey& OptionKey(TOptionControl control);

// The three map selection boxes.
enum TMapCombo { mcLabComboBox, mcCastleComboBox, mcForestComboBox };
inline constexpr int kMapCombos = 3;
const TIntegerKey& MapComboKey(TMapCombo combo);

// What start-up asks of the main window. The main window implements it with
// its own controls and handlers; each call says which handler it must run.
class TStartUpWindow {
 public:
  virtual ~TStartUpWindow() = default;

  // AutoSaveTimer (120000 ms) and StaminaTimer (1000 ms) run from here on,
  // also while the nick dialog is open.
  virtual void StartTimers() = 0;
  // Stamina 100, the labyrinth kind, an empty favourites list, map indexes 0,
  // LvlSpin 0..9, LastPageLevel and InMaze 0, the last hinted cell (-2, -2),
  // the hint timing, a 32 x 32 grid, no net players, no markers, and every
  // map blank with no route (ResetMaps).
  virtual void InitialiseMaps() = 0;
  // Loads the mob names; false when the file is missing (the list stays
  // empty).
  virtual bool LoadMobNames() = 0;
  // LangCombo gets the language files' display names; the current one is
  // selected.
  virtual void FillLangCombo(const std::string& langName) = 0;
  // The newest auto-save of each kind in the maps folder into the blank
  // maps, and the status bar's word of it.
  virtual void RestoreMaps() = 0;
  // The nick and password dialog, modally.
  virtual void ShowNickDialog() = 0;
  virtual void SetStartValues(const std::string& nick, const std::string& password) = 0;
  virtual void SetIsSDI(bool isSDI) = 0;

  // An option control's state now, and setting it: the window sets the box
  // and runs its click handler (start-up calls it only when the state
  // changes).
  virtual bool OptionState(TOptionControl control) const = 0;
  virtual void RestoreOption(TOptionControl control, bool state) = 0;
  // BlendTrackBar: its position now, and setting it (which runs its change
  // handler).
  virtual int BlendPosition() const = 0;
  virtual void SetBlendPosition(int position) = 0;

  // A map box's selection now (-1 for none) and its number of items;
  // selecting an item without running the box's change handler; the
  // selected map of that kind.
  virtual int ComboIndex(TMapCombo combo) const = 0;
  virtual int ComboCount(TMapCombo combo) const = 0;
  virtual void SelectComboItem(TMapCombo combo, int index) = 0;
  virtual void SetMapIndex(TMapCombo combo, int index) = 0;

  // StayOnTopCheckBox: its state, and setting it with StayOnTopCheckBoxClick.
  virtual bool StayOnTop() const = 0;
  virtual void RestoreStayOnTop(bool state) = 0;
  // CellSizeSpin set to a size in 10..40, running CellSizeSpinChange.
  virtual void SetCellSize(int cellSize) = 0;

  // The application title and the main window's caption.
  virtual void SetApplicationTitle(const std::string& title) = 0;
  // ActiveProfile from Setups/"CurProfile" and the grid's background.
  virtual void ApplyColorProfile() = 0;
  // LoadImagesCheckBox's handler: the browsers follow it, its value is
  // written back.
  virtual void RunLoadImagesHandler() = 0;
  // ExternalAttached = 0, then ApplyLayout for the mode.
  virtual void ApplyLayout(bool isSDI) = 0;
  virtual void PositionDisplay() = 0;
  // DoorInset and a repaint of MapGrid.
  virtual void SetDoorInset(int inset) = 0;
  // OwnPlayer: the nick (at most 20 characters), address 127.0.0.1,
  // labyrinth and castle 0.
  virtual void SetOwnPlayer(const std::string& netNick, const std::string& address) = 0;
  virtual void SetPositionKnown() = 0;
  virtual void BuildFavoritesMenu() = 0;
  // The window's stay-on-top style.
  virtual void SetWindowStaysOnTop(bool onTop) = 0;
};

// The main window's creation step: opens nothing itself (the window's
// settings file is given) and runs the start-up in its fixed order, each
// restored control running its own handler only when its state changes.
class TStartUpSequence {
 public:
  TStartUpSequence(TSettings& settings, TKeyChain& keys, TLanguageWindows& languages,
                   TUserDialogs& prompts)
      : Settings(settings), Keys(keys), Languages(languages), Prompts(prompts) {}

  void Run(TStartUpWindow& window);

  // The nick of the own player record: its first 20 characters.
  static std::string NetNickOf(const std::string& nick);

 private:
  struct TKeptStates {
    std::array<bool, kOptionControls> Options{};
  };

  void LoadLanguage(TStartUpWindow& window, bool mobFileMissing);
  TKeptStates ReadOptionStates(TStartUpWindow& window);
  void RestoreMapCombos(TStartUpWindow& window);
  int RestoreCellSizeAndStayOnTop(TStartUpWindow& window);
  void RestoreOptions(TStartUpWindow& window, const TKeptStates& kept);

  TSettings& Settings;
  TKeyChain& Keys;
  TLanguageWindows& Languages;
  TUserDialogs& Prompts;
};

}  // namespace kronvel
