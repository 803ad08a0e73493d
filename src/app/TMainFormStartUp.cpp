// The start-up sequence drives the main window through its own controls and
// handlers: every step of the sequence becomes the window's own call.
#include "app/TMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "app/TControlPanel.h"
#include "app/TLanguageWindows.h"
#include "app/TMainFormParts.h"
#include "app/TMapFileCommands.h"
#include "app/TSettingsPage.h"
#include "map/MapClearing.h"
#include "pages/MobList.h"
#include "settings/ColorProfileStore.h"
#include "view/TMapGrid.h"

namespace kronvel {

void TMainForm::StartTimers() {
  AutoSaveTimerObject.start();
  StaminaTimerObject.start();
}

// Puts the model, the level control and the grid into one agreed start state: labyrinth active,
// map index 0 for the three kinds, levels 0 to 9, level 0 shown as the last one seen. The changes
// go through Model.Apply, as later ones do.
void TMainForm::InitialiseMaps() {
  TMapModel& maps = Model;
  maps.Apply(TPageStateChanged{.Stamina = 100});
  maps.Apply(TMapKindSelected{mkLabyrinth});
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest})
    maps.Apply(TMapIndexSelected{kind, 0});
  ControlPanel->SetLevelRange(0, 9);
  maps.Apply(TPageStateChanged{.LastPageLevel = 0, .InMaze = std::uint8_t{0}});
  HintCell.Forget();
  // The grid's side has to belong to the kind selected above; a different kind there needs its own
  // side here too.
  MapGrid->SetSide(GridSideOf(mkLabyrinth));
  maps.Apply(TMarkerListsEmptied{mkLabyrinth, 0});
  ResetMaps();
}

// An empty file name counts as success and leaves the mob list as it is. Otherwise the result is
// that of the load.
bool TMainForm::LoadMobNames() {
  return Parts.MobFile.empty() || LoadMobList(Parts.MobFile, Pages.MobList);
}

void TMainForm::FillLangCombo(const std::string& langName) {
  SettingsPage->FillLanguages(Parts.Languages.LangFolder(), QString::fromStdString(langName));
}

void TMainForm::ShowNickDialog() {
  Parts.Windows.ShowNickDialog();
}

void TMainForm::SetStartValues(const std::string& nick, const std::string& password) {
  SetLoginValues(nick, password);
  // Later nick changes do not rename the map files.
  Files->SetNick(nick);
}

void TMainForm::SetIsSDI(bool isSDI) {
  Parts.Browser.SetIsSDI(isSDI);
}

bool TMainForm::OptionState(TOptionControl control) const {
  return SettingsPage->Option(control);
}

void TMainForm::RestoreOption(TOptionControl control, bool state) {
  // Setting the box runs its handler through its signal.
  SettingsPage->SetOption(control, state);
}

int TMainForm::BlendPosition() const {
  return SettingsPage->BlendPosition();
}

void TMainForm::SetBlendPosition(int position) {
  SettingsPage->SetBlendPosition(position);
}

namespace {

// The kind of maps a selection box lists.
TMapKind KindOf(TMapCombo combo) {
  // Indexed by the combo's own value, so the order here must follow TMapCombo. If kMapCombos grows
  // without a new entry, the compiler fills the gap with the kind whose value is 0 and gives no
  // error. The index is not range-checked.
  static constexpr TMapKind kKinds[kMapCombos] = {mkLabyrinth, mkCastle, mkForest};
  return kKinds[combo];
}

}  // namespace

// Reads the selection box, not the model; the two are set separately during start-up.
int TMainForm::ComboIndex(TMapCombo combo) const {
  return SettingsPage->MapIndex(KindOf(combo));
}

int TMainForm::ComboCount(TMapCombo combo) const {
  return SettingsPage->MapCount(KindOf(combo));
}

void TMainForm::SelectComboItem(TMapCombo combo, int index) {
  // The boxes run their handler on the user's choice only.
  SettingsPage->SelectMap(KindOf(combo), index);
}

// The model's half of a selection. SelectComboItem moves the box without running its handler, so
// the model learns of the index through this call.
void TMainForm::SetMapIndex(TMapCombo combo, int index) {
  Model.Apply(TMapIndexSelected{KindOf(combo), index});
}

bool TMainForm::StayOnTop() const {
  return SettingsPage->StayOnTop();
}

void TMainForm::RestoreStayOnTop(bool state) {
  SettingsPage->SetStayOnTop(state);
}

void TMainForm::SetCellSize(int cellSize) {
  // The quiet setter leaves the handler to the explicit call below. Relying on the box's signal
  // would skip it when the stored size equals the shown one: 20 restored over 20 is no change, and
  // the size would not be applied.
  SettingsPage->SetCellSizeQuietly(cellSize);
  CellSizeSpinChange();  // once, also when the value did not change
}

void TMainForm::SetApplicationTitle(const std::string& title) {
  QApplication::setApplicationDisplayName(QString::fromStdString(title));
  setWindowTitle(QApplication::applicationDisplayName());
}

// Reads the current profile from the settings file again and keeps it in Profile before the grid
// is recoloured, so a changed file takes effect with this call.
void TMainForm::ApplyColorProfile() {
  Profile = CurrentColorProfile(Parts.Settings.File());
  ApplyGridColours();
}

// Runs the click handler with the box's present state. The box itself does not change, so no
// signal would do it.
void TMainForm::RunLoadImagesHandler() {
  LoadImagesCheckBoxClick(SettingsPage->Option(ocLoadImagesCheckBox));
}

void TMainForm::ApplyLayout(bool isSDI) {
  Parts.Browser.ApplyLayout(isSDI);
}

void TMainForm::PositionDisplay() {
  ShowPositionDisplay();
}

void TMainForm::SetDoorInset(int inset) {
  // A plain write into the grid's scene, hence the explicit repaint after it.
  MapGrid->Scene().DoorInset = inset;
  RepaintGrid();
}

void TMainForm::SetOwnPlayer(const std::string& netNick, const std::string& address) {
  Parts.MapServer.SetOwnPlayer(netNick, address);
}

void TMainForm::SetPositionKnown() {
  Model.Apply(TPageStateChanged{.PositionKnown = std::uint8_t{1}});
}

void TMainForm::BuildFavoritesMenu() {
  Parts.Browser.BuildFavourites(*Menu.IEItem);
}

void TMainForm::SetWindowStaysOnTop(bool onTop) {
  ApplyStayOnTop(onTop);
}

}  // namespace kronvel
