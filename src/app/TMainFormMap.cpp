// The main window's map handlers: hints, editing, selection, clearing, the
// cell size and transparency, the route commands and the keys.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QToolTip>

#include "app/QtLangText.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TSettingsPage.h"
#include "app/TUserDialogs.h"
#include "map/MapClearing.h"
#include "map/MapDrawRules.h"
#include "pages/CellUpdate.h"
#include "pages/PositionDisplay.h"
#include "route/TRouteFinder.h"
#include "settings/SettingsKeys.h"
#include "view/TMapGrid.h"

namespace kronvel {

QPoint TMainForm::PointedCell() const {
  return MapGrid->CellAt(GridMousePos);
}

void TMainForm::ApplyWrites(const std::vector<TCellWrite>& writes) {
  bool shown = false;
  for (const TCellWrite& write : writes) {
    const TCellUpdateResult result =
        CellUpdate(*MapStore, write.Level, write.X, write.Y, write.Cell);
    if (!result.Written)
      continue;
    ShowPositionDisplay();
    shown = shown || result.OnShownLevel;
  }
  if (shown)
    RepaintGrid();
}

bool TMainForm::Ask(const char* captionKey, const char* textKey) {
  return Parts.Dialogs.Question(LangQ(captionKey), LangQ(textKey), false) == TUserDialogs::daYes;
}

void TMainForm::MapGridMouseMove(QPoint position) {
  MapGrid->setFocus();
  GridMousePos = position;
  const QPoint cell = MapGrid->CellAt(position);
  if (!HintCell.Enter(MapStore->MapKind, cell.x(), cell.y()))
    return;
  QToolTip::hideText();
  const std::vector<TPlayerSpot> players = Parts.MapServer.NetPlayers();
  MapGrid->SetHintText(WidgetText(CellHint(*MapStore, cell.x(), cell.y(), players)));
}

void TMainForm::MapGridMouseUp(Qt::MouseButton button, QPoint position) {
  if (button != Qt::RightButton)
    return;
  GridMousePos = position;
  Menu.MapGridPopup->popup(MapGrid->viewport()->mapToGlobal(position));
}

void TMainForm::MapGridDblClick(QPoint position) {
  GridMousePos = position;
  const QPoint cell = PointedCell();
  if (!IsMapCell(MapStore->MapKind, cell.x(), cell.y()))
    return;
  // The level and the marker list are taken before the prompt opens.
  const int level = MapStore->ShownLevel;
  TLevelMarkers& markers = MapStore->MarkersOf();
  std::string text = MarkerTextAt(markers, level, cell.x(), cell.y());
  if (!text.empty()) {
    const auto entered =
        Parts.Dialogs.TextPrompt(LangQ("str22"), LangQ("str23"), QString::fromStdString(text));
    if (!entered)
      return;
    text = entered->toStdString();
  }
  SetMarker(markers, level, cell.x(), cell.y(), QuickMarkerText(text, MarkerCounter));
  RepaintGrid();
}

void TMainForm::SetMarkerItemClick() {
  const QPoint cell = PointedCell();
  if (!IsMapCell(MapStore->MapKind, cell.x(), cell.y()))
    return;
  const int level = MapStore->ShownLevel;
  TLevelMarkers& markers = MapStore->MarkersOf();
  const auto entered = Parts.Dialogs.TextPrompt(
      LangQ("str16"), LangQ("str17"),
      QString::fromStdString(MarkerTextAt(markers, level, cell.x(), cell.y())));
  if (!entered)
    return;
  SetMarker(markers, level, cell.x(), cell.y(), entered->toStdString());
  RepaintGrid();
}

void TMainForm::DelMarkerItemClick() {
  const QPoint cell = PointedCell();
  if (!IsMapCell(MapStore->MapKind, cell.x(), cell.y()))
    return;
  const int level = MapStore->ShownLevel;
  TLevelMarkers& markers = MapStore->MarkersOf();
  if (FindMarker(markers, level, cell.x(), cell.y()) < 0)
    return;
  const std::string question =
      DeleteMarkerQuestion(LangText("str18"), MarkerTextAt(markers, level, cell.x(), cell.y()));
  if (Parts.Dialogs.Question(LangQ("str9"), WidgetText(question), false) == TUserDialogs::daYes) {
    DeleteMarker(markers, level, cell.x(), cell.y());
  }
  RepaintGrid();
}

void TMainForm::LabOblomItemClick() {
  const QPoint cell = PointedCell();
  if (const auto write = MarkTrap(*MapStore, cell.x(), cell.y()))
    ApplyWrites({*write});
}

void TMainForm::TorvexDelOblomItemClick() {
  const QPoint cell = PointedCell();
  if (const auto write = RemoveTrap(*MapStore, cell.x(), cell.y()))
    ApplyWrites({*write});
}

void TMainForm::SetDownItemClick() {
  const QPoint cell = PointedCell();
  ApplyWrites(SetDescent(*MapStore, cell.x(), cell.y(), true));
}

void TMainForm::DelDownItemClick() {
  const QPoint cell = PointedCell();
  ApplyWrites(SetDescent(*MapStore, cell.x(), cell.y(), false));
}

void TMainForm::SetFlagItemClick() {
  const QPoint cell = PointedCell();
  if (const auto write = SetFlag(*MapStore, cell.x(), cell.y(), true))
    ApplyWrites({*write});
}

void TMainForm::DelFlagItemClick() {
  const QPoint cell = PointedCell();
  if (const auto write = SetFlag(*MapStore, cell.x(), cell.y(), false))
    ApplyWrites({*write});
}

void TMainForm::ClearCellInfoClick() {
  const QPoint cell = PointedCell();
  if (ClearCellInfo(*MapStore, cell.x(), cell.y()))
    RepaintGrid();
}

void TMainForm::MapKindClick(TMapKind kind) {
  TSettingsPage& s = *SettingsPage;
  SelectMapKind(*MapStore, kind);
  s.LabComboBox->setEnabled(kind == mkLabyrinth);
  s.CastleComboBox->setEnabled(kind == mkCastle);
  s.ForestComboBox->setEnabled(kind == mkForest);
  QSpinBox* level = ControlPanel->LvlSpin;
  level->setEnabled(kind != mkForest);
  if (kind == mkForest)
    level->setValue(0);
  HintCell.Forget();
  MapGrid->SetSide(GridSideOf(kind));
  RepaintGrid();
  Remember(setting::LabRadioButton, s.LabRadioButton->isChecked());
  Remember(setting::CastleRadioButton, s.CastleRadioButton->isChecked());
  Remember(setting::ForestRadioButton, s.ForestRadioButton->isChecked());
}

void TMainForm::MapComboBoxChange(TMapKind kind, int index) {
  if (index < 0)
    return;
  static constexpr const TIntegerKey* kKeys[] = {&setting::LabComboBox, &setting::CastleComboBox,
                                                 &setting::ForestComboBox};
  MapStore->SetSelectedIndex(kind, index);
  Parts.MapServer.SelectMap(kind, index);
  RepaintGrid();
  ShowPositionDisplay();
  Remember(*kKeys[kind], index);
}

void TMainForm::LvlSpinChange() {
  const std::string text = ControlPanel->LvlSpin->text().toStdString();
  MapStore->ShownLevel = LevelFromText(text, MapStore->ShownLevel);
  RepaintGrid();
  ShowKnownPercent();
}

void TMainForm::ResetMaps() {
  MapStore->ResetMaps();
  ClearRouteClick();
}

void TMainForm::ClearMapItemClick() {
  if (Ask("str39", "str38"))
    ResetMaps();
}

void TMainForm::ClearMovesOrVisits(bool wholeKind, bool explored) {
  if (!Ask("str39", "str38"))
    return;
  const TMapKind kind = MapStore->MapKind;
  if (explored) {
    wholeKind ? ClearAllExplored(*MapStore, kind) : ClearLevelExplored(*MapStore);
  } else {
    wholeKind ? ClearAllVisits(*MapStore, kind) : ClearLevelVisits(*MapStore);
  }
  RepaintGrid();
}

void TMainForm::CellSizeSpinChange() {
  int size = 0;
  if (!CellSizeFromText(SettingsPage->CellSizeSpin->text().toStdString(), size))
    return;
  MapGrid->SetCellSize(size);
  Remember(setting::CellSizeSpin, size);
}

void TMainForm::BlendCheckClick() {
  const bool on = SettingsPage->BlendCheck->isChecked();
  SettingsPage->BlendTrackBar->setEnabled(on);
  setWindowOpacity(on ? (255 - SettingsPage->BlendTrackBar->value()) / 255.0 : 1.0);
  OptionCheckClick();
}

void TMainForm::BlendTrackBarChange() {
  if (!SettingsPage->BlendCheck->isChecked())
    return;
  const int position = SettingsPage->BlendTrackBar->value();
  setWindowOpacity(position == 0 ? 1.0 : (255 - position) / 255.0);
}

void TMainForm::OptionCheckClick() {
  const TSettingsPage& s = *SettingsPage;
  const std::pair<const QCheckBox*, const TBoolKey*> boxes[] = {
      {s.WaitReplyCheck, &setting::WaitReplyCheck}, {s.WhiteCheckBox, &setting::WhiteCheckBox},
      {s.RedCheckBox, &setting::RedCheckBox},       {s.BlueCheckBox, &setting::BlueCheckBox},
      {s.GreenCheckBox, &setting::GreenCheckBox},   {s.GoldCheckBox, &setting::GoldCheckBox},
      {s.SimpleCheckBox, &setting::SimpleCheckBox}, {s.MetatlCheckBox, &setting::MetatlCheckBox},
      {s.AllDoorCheck, &setting::AllDoorCheck},     {s.BlendCheck, &setting::BlendCheck}};
  for (const auto& [box, key] : boxes)
    Remember(*key, box->isChecked());
  Remember(setting::BlendTrackBar, s.BlendTrackBar->value());
}

void TMainForm::AllDoorCheckClick() {
  const bool all = SettingsPage->AllDoorCheck->isChecked();
  for (int digit = 1; digit <= 7; ++digit)
    SettingsPage->DoorBox(digit)->setEnabled(!all);
  OptionCheckClick();
}

void TMainForm::ShowRoute() {
  RoutePicture.StartX = Finder.StartCell.X;
  RoutePicture.StartY = Finder.StartCell.Y;
  RoutePicture.FinishX = Finder.FinishCell.X;
  RoutePicture.FinishY = Finder.FinishCell.Y;
  RoutePicture.TrackLevel = Finder.TrackLevel;
  RoutePicture.Track.clear();
  for (const TTrackPoint& point : Finder.Track.Points) {
    RoutePicture.Track.push_back({point.X, point.Y});
  }
  RepaintGrid();
}

void TMainForm::SetStartItemClick() {
  const QPoint cell = PointedCell();
  Finder.SetStart(cell.x(), cell.y());
  ShowRoute();
}

void TMainForm::SetFinishItemClick() {
  const QPoint cell = PointedCell();
  Finder.SetFinish(cell.x(), cell.y());
  ShowRoute();
}

void TMainForm::FindItemClick() {
  Finder.AvoidTraps = Menu.SkipOblomItem->isChecked();
  Finder.IgnoreDoors = Menu.SkipDoorItem->isChecked();
  // The search lets the window live, so that "Прервать поиск" reaches it.
  Finder.KeepAlive = [](TFindStage) { QCoreApplication::processEvents(); };
  const TFindResult result = Finder.Search(*MapStore);
  if (result.Refused)
    return;  // the running search goes on and draws its own route
  ShowRoute();
  if (!result.Found && !result.Message.empty()) {
    Parts.Dialogs.Message(QGuiApplication::applicationDisplayName(),
                          QString::fromStdString(result.Message), TUserDialogs::diPlain);
  }
}

void TMainForm::ClearRouteClick() {
  Finder.Clear();
  ShowRoute();
}

void TMainForm::BreakFindItemClick() {
  Finder.Break();
}

void TMainForm::GetTrackItemClick() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(Finder.CopyRouteText()));
}

}  // namespace kronvel
