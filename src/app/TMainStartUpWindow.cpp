/*
 * Carries out the steps of the start-up sequence on the main window: model changes go through the
 * maps' Apply, restored settings into the settings page's controls, and the layout, nick dialog
 * and favourites to the program object in Parts. The option and combo methods go through one
 * lookup each, Option and Combo, which turn an enum value into a widget. Some setters rely on a
 * widget's signal to run its handler, others call the handler themselves or change the widget
 * only. Selecting a combo item and telling the model of the index are therefore two separate
 * calls.
 */
#include "app/TMainStartUpWindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>

#include "app/TControlPanel.h"
#include "app/TLanguageWindows.h"
#include "app/TMainForm.h"
#include "app/TMainFormParts.h"
#include "app/TSettingsPage.h"
#include "map/MapClearing.h"
#include "pages/MobList.h"
#include "settings/ColorProfileStore.h"
#include "view/TMapGrid.h"

namespace kronvel {

void TMainStartUpWindow::StartTimers() {
  Form.AutoSaveTimer().start();
  Form.StaminaTimer().start();
}

void TMainStartUpWindow::InitialiseMaps() {
  TMapModel& maps = Form.Maps();
  maps.Apply(TPageStateChanged{.Stamina = 100});
  // The labyrinth is the kind shown at the start; the grid side and the emptied marker lists below
  // are given for the same kind and have to change together with it.
  maps.Apply(TMapKindSelected{mkLabyrinth});
  // Gives all three kinds index 0, so a kind that is not shown also has a defined index before it
  // is first selected.
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest})
    maps.Apply(TMapIndexSelected{kind, 0});
  Form.Controls().LvlSpin->setRange(0, 9);
  maps.Apply(TPageStateChanged{.LastPageLevel = 0, .InMaze = std::uint8_t{0}});
  Form.ForgetHintedCell();
  Form.Grid().SetSide(GridSideOf(mkLabyrinth));
  maps.Apply(TMarkerListsEmptied{mkLabyrinth, 0});
  Form.ResetMaps();
}

bool TMainStartUpWindow::LoadMobNames() {
  // An empty file name counts as success and LoadMobList is not called at all; otherwise its
  // result is the answer.
  return Parts.MobFile.empty() || LoadMobList(Parts.MobFile, Form.PageState().MobList);
}

void TMainStartUpWindow::FillLangCombo(const std::string& langName) {
  // The namespace is spelled out because this method's own name hides the free function of the
  // same name.
  kronvel::FillLangCombo(*Form.Setups().LangCombo, Parts.Languages.LangFolder(),
                         QString::fromStdString(langName));
}

void TMainStartUpWindow::RestoreMaps() {
  Form.RestoreMaps();
}

void TMainStartUpWindow::ShowNickDialog() {
  Parts.Program.ShowNickDialog();
}

void TMainStartUpWindow::SetStartValues(const std::string& nick, const std::string& password) {
  Form.SetLoginValues(nick, password);
  // Later nick changes do not rename the map files.
  Form.FileCommands().SetNick(nick);
}

void TMainStartUpWindow::SetIsSDI(bool isSDI) {
  Parts.Program.SetIsSDI(isSDI);
}

QAbstractButton* TMainStartUpWindow::Option(TOptionControl control) const {
  const TSettingsPage& s = Form.Setups();
  // The entries stand in the order of TOptionControl's values, since the value is used as the
  // index: value 10 gives LabRadioButton, value 13 LoadImagesCheckBox. A new option needs its
  // entry at the matching place, and `control` must be below kOptionControls.
  QAbstractButton* const options[kOptionControls] = {
      s.WaitReplyCheck,    s.WhiteCheckBox,     s.RedCheckBox,    s.BlueCheckBox,
      s.GreenCheckBox,     s.GoldCheckBox,      s.SimpleCheckBox, s.MetatlCheckBox,
      s.AllDoorCheck,      s.BlendCheck,        s.LabRadioButton, s.CastleRadioButton,
      s.ForestRadioButton, s.LoadImagesCheckBox};
  return options[control];
}

bool TMainStartUpWindow::OptionState(TOptionControl control) const {
  return Option(control)->isChecked();
}

void TMainStartUpWindow::RestoreOption(TOptionControl control, bool state) {
  // Setting the box runs its handler through its signal.
  Option(control)->setChecked(state);
}

int TMainStartUpWindow::BlendPosition() const {
  return Form.Setups().BlendTrackBar->value();
}

void TMainStartUpWindow::SetBlendPosition(int position) {
  // The slider keeps the value within its own range, so BlendPosition may return a different
  // number than was passed here.
  Form.Setups().BlendTrackBar->setValue(position);
}

QComboBox* TMainStartUpWindow::Combo(TMapCombo combo) const {
  const TSettingsPage& s = Form.Setups();
  // The same order as kKinds in SetMapIndex: index 1 is the castle's box here and mkCastle there.
  // Changing one table alone would apply a box's choice to another kind.
  QComboBox* const boxes[kMapCombos] = {s.LabComboBox, s.CastleComboBox, s.ForestComboBox};
  return boxes[combo];
}

int TMainStartUpWindow::ComboIndex(TMapCombo combo) const {
  // Qt gives -1 when the box is empty or nothing is selected.
  return Combo(combo)->currentIndex();
}

int TMainStartUpWindow::ComboCount(TMapCombo combo) const {
  return Combo(combo)->count();
}

void TMainStartUpWindow::SelectComboItem(TMapCombo combo, int index) {
  // The boxes run their handler on the user's choice only.
  Combo(combo)->setCurrentIndex(index);
}

void TMainStartUpWindow::SetMapIndex(TMapCombo combo, int index) {
  static constexpr TMapKind kKinds[kMapCombos] = {mkLabyrinth, mkCastle, mkForest};
  // Changes the model only; the box keeps its item until SelectComboItem is called.
  Form.Maps().Apply(TMapIndexSelected{kKinds[combo], index});
}

bool TMainStartUpWindow::StayOnTop() const {
  return Form.Setups().StayOnTopCheckBox->isChecked();
}

void TMainStartUpWindow::RestoreStayOnTop(bool state) {
  Form.Setups().StayOnTopCheckBox->setChecked(state);
}

void TMainStartUpWindow::SetCellSize(int cellSize) {
  {
    // Without the blocker a changed value would run the handler through the signal and again
    // through the call below. The inner block ends the blocking before that call, so the handler
    // itself works with live signals.
    const QSignalBlocker quiet(Form.Setups().CellSizeSpin);
    Form.Setups().CellSizeSpin->setValue(cellSize);
  }
  Form.CellSizeSpinChange();  // once, also when the value did not change
}

void TMainStartUpWindow::SetApplicationTitle(const std::string& title) {
  QApplication::setApplicationDisplayName(QString::fromStdString(title));
  // The title is read back from the application, so the window and the message boxes that use the
  // display name as caption show the same text.
  Form.setWindowTitle(QApplication::applicationDisplayName());
}

void TMainStartUpWindow::ApplyColorProfile() {
  // The new profile is in place before the grid colours are applied.
  Form.ActiveProfile() = CurrentColorProfile(Parts.Settings.File());
  Form.ApplyGridColours();
}

void TMainStartUpWindow::RunLoadImagesHandler() {
  // Setting a box to the state it already has emits no toggle signal, so this call runs the
  // handler for the present state whether or not restoring changed it.
  Form.LoadImagesCheckBoxClick(Form.Setups().LoadImagesCheckBox->isChecked());
}

void TMainStartUpWindow::ApplyLayout(bool isSDI) {
  Parts.Program.ApplyLayout(isSDI);
}

void TMainStartUpWindow::PositionDisplay() {
  Form.ShowPositionDisplay();
}

void TMainStartUpWindow::SetDoorInset(int inset) {
  Form.Grid().Scene().DoorInset = inset;
  Form.RepaintGrid();
}

void TMainStartUpWindow::SetOwnPlayer(const std::string& netNick, const std::string& address) {
  Parts.MapServer.SetOwnPlayer(netNick, address);
}

void TMainStartUpWindow::SetPositionKnown() {
  Form.Maps().Apply(TPageStateChanged{.PositionKnown = std::uint8_t{1}});
}

void TMainStartUpWindow::BuildFavoritesMenu() {
  Parts.Program.BuildFavourites();
}

void TMainStartUpWindow::SetWindowStaysOnTop(bool onTop) {
  Form.ApplyStayOnTop(onTop);
}

}  // namespace kronvel
