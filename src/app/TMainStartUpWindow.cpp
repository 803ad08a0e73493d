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
#include "app/TSettingsPage.h"
#include "map/MapClearing.h"
#include "pages/MobList.h"
#include "view/TMapGrid.h"

namespace kronvel {

void TMainStartUpWindow::StartTimers() {
  Form.AutoSaveTimerObject.start();
  Form.StaminaTimerObject.start();
}

void TMainStartUpWindow::InitialiseMaps() {
  TMapModel& maps = Form.Model;
  maps.Apply(TPageStateChanged{.Stamina = 100});
  maps.Apply(TMapKindSelected{mkLabyrinth});
  for (TMapKind kind : {mkLabyrinth, mkCastle, mkForest})
    maps.Apply(TMapIndexSelected{kind, 0});
  Form.ControlPanel->LvlSpin->setRange(0, 9);
  maps.Apply(TPageStateChanged{.LastPageLevel = 0, .InMaze = std::uint8_t{0}});
  Form.HintCell.Forget();
  Form.MapGrid->SetSide(GridSideOf(mkLabyrinth));
  maps.Apply(TMarkerListsEmptied{mkLabyrinth, 0});
  Form.ResetMaps();
}

void TMainStartUpWindow::SetGamePageAddress(const std::string& address) {
  Form.GamePage = address;
}

bool TMainStartUpWindow::LoadMobNames() {
  return Form.Links.MobFile.empty() || LoadMobList(Form.Links.MobFile, Form.Pages.MobList);
}

void TMainStartUpWindow::FillLangCombo(const std::string& langName) {
  kronvel::FillLangCombo(*Form.SettingsPage->LangCombo, Form.LanguageWindows->LangFolder(),
                         QString::fromStdString(langName));
}

void TMainStartUpWindow::ShowNickDialog() {
  if (Form.Links.ShowNickDialog)
    Form.Links.ShowNickDialog();
}

void TMainStartUpWindow::SetStartValues(const std::string& startPage, const std::string& nick,
                                        const std::string& password) {
  Form.StartPageAddress = startPage;
  Form.SetLoginValues(nick, password);
  // Later nick changes do not rename the map files.
  Form.Files->SetNick(nick);
}

void TMainStartUpWindow::SetIsSDI(bool isSDI) {
  Form.SDI = isSDI;
}

QAbstractButton* TMainStartUpWindow::Option(TOptionControl control) const {
  const TSettingsPage& s = *Form.SettingsPage;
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
  return Form.SettingsPage->BlendTrackBar->value();
}

void TMainStartUpWindow::SetBlendPosition(int position) {
  Form.SettingsPage->BlendTrackBar->setValue(position);
}

QComboBox* TMainStartUpWindow::Combo(TMapCombo combo) const {
  const TSettingsPage& s = *Form.SettingsPage;
  QComboBox* const boxes[kMapCombos] = {s.LabComboBox, s.CastleComboBox, s.ForestComboBox};
  return boxes[combo];
}

int TMainStartUpWindow::ComboIndex(TMapCombo combo) const {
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
  Form.Model.Apply(TMapIndexSelected{kKinds[combo], index});
}

bool TMainStartUpWindow::StayOnTop() const {
  return Form.SettingsPage->StayOnTopCheckBox->isChecked();
}

void TMainStartUpWindow::RestoreStayOnTop(bool state) {
  Form.SettingsPage->StayOnTopCheckBox->setChecked(state);
}

void TMainStartUpWindow::SetCellSize(int cellSize) {
  {
    const QSignalBlocker quiet(Form.SettingsPage->CellSizeSpin);
    Form.SettingsPage->CellSizeSpin->setValue(cellSize);
  }
  Form.CellSizeSpinChange();  // once, also when the value did not change
}

void TMainStartUpWindow::SetApplicationTitle(const std::string& title) {
  QApplication::setApplicationDisplayName(QString::fromStdString(title));
  Form.setWindowTitle(QApplication::applicationDisplayName());
}

void TMainStartUpWindow::ApplyColorProfile() {
  if (Form.Links.ApplyColorProfile)
    Form.Links.ApplyColorProfile(Form.Profile);
  Form.ApplyGridColours();
}

void TMainStartUpWindow::RunLoadImagesHandler() {
  if (Form.Links.LoadImagesCheckBoxClick)
    Form.Links.LoadImagesCheckBoxClick(Form.SettingsPage->LoadImagesCheckBox->isChecked());
}

void TMainStartUpWindow::ApplyLayout(bool isSDI) {
  if (Form.Links.ApplyLayout)
    Form.Links.ApplyLayout(isSDI);
}

void TMainStartUpWindow::PositionDisplay() {
  Form.ShowPositionDisplay();
}

void TMainStartUpWindow::SetDoorInset(int inset) {
  Form.MapGrid->Scene().DoorInset = inset;
  Form.RepaintGrid();
}

void TMainStartUpWindow::SetOwnPlayer(const std::string& netNick, const std::string& address) {
  if (Form.Links.SetOwnPlayer)
    Form.Links.SetOwnPlayer(netNick, address);
}

void TMainStartUpWindow::SetPositionKnown() {
  Form.Model.Apply(TPageStateChanged{.PositionKnown = std::uint8_t{1}});
}

void TMainStartUpWindow::BuildFavoritesMenu() {
  if (Form.Links.BuildFavourites)
    Form.Links.BuildFavourites();
}

void TMainStartUpWindow::SetWindowStaysOnTop(bool onTop) {
  Form.ApplyStayOnTop(onTop);
}

}  // namespace kronvel
