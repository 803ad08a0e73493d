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
#include <QStatusBar>
#include <QStringList>
#include <QTimer>
#include <QToolTip>

#include "app/MapTexts.h"
#include "app/OpenedFiles.h"
#include "app/QtLangText.h"
#include "app/RouteTexts.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"
#include "app/TStatusFeedback.h"
#include "app/TUserDialogs.h"
#include "map/CellHint.h"
#include "map/KnownCells.h"
#include "map/MapClearing.h"
#include "map/MapDrawRules.h"
#include "pages/PositionDisplay.h"
#include "route/NoRouteReason.h"
#include "route/TRouteFinder.h"
#include "settings/SettingsKeys.h"
#include "view/TMapGrid.h"

namespace kronvel {

// Works from the last position a mouse handler stored. The right click stores its own before the
// menu opens, so the menu's commands act on the cell that was clicked. The result can lie off the
// map, so callers check it with IsMapCell before using it.
QPoint TMainForm::PointedCell() const {
  return MapGrid->CellAt(GridMousePos);
}

bool TMainForm::Ask(const char* captionKey, const char* textKey) {
  return Parts.Dialogs.Question(LangQ(captionKey), LangQ(textKey), false) == TUserDialogs::daYes;
}

void TMainForm::MapGridMouseMove(QPoint position) {
  // Moving over the map gives it the keyboard, so keys pressed next arrive at the grid and not at
  // the field used before.
  MapGrid->setFocus();
  GridMousePos = position;
  const QPoint cell = MapGrid->CellAt(position);
  // On false the hint stays as it is, which spares fetching the players and building the text at
  // each mouse move.
  if (!HintCell.Enter(Model.Store().MapKind, cell.x(), cell.y()))
    return;
  QToolTip::hideText();
  const std::vector<TPlayerSpot> players = Parts.MapServer.NetPlayers();
  MapGrid->SetHintText(
      WidgetText(CellHintText(CellHint(Model.Store(), cell.x(), cell.y(), players))));
}

void TMainForm::MapGridMouseUp(Qt::MouseButton button, QPoint position) {
  // Stands before the button check: the release of any button over the map stops a walk, not only
  // the right one.
  RouteUnit->StopWalkByUser();
  if (button != Qt::RightButton)
    return;
  GridMousePos = position;
  // The menu covers the cell: its hint would stand over the menu.
  MapGrid->HideHint();
  HintCell.Forget();
  // popup() returns at once; the chosen command runs later and finds its cell through
  // GridMousePos.
  Menu.MapGridPopup->popup(MapGrid->viewport()->mapToGlobal(position));
}

// A cell with no marker text gets one without a prompt; a cell that has one opens the prompt with
// that text to edit. Cancelling the prompt leaves the marker as it was.
void TMainForm::MapGridDblClick(QPoint position) {
  GridMousePos = position;
  const QPoint cell = PointedCell();
  const TMapStore& store = Model.Store();
  if (!IsMapCell(store.MapKind, cell.x(), cell.y()))
    return;
  // The level is taken before the prompt opens.
  const int level = store.ShownLevel;
  std::string text = MarkerTextAt(store.MarkersOf(), level, cell.x(), cell.y());
  if (!text.empty()) {
    const auto entered =
        Parts.Dialogs.TextPrompt(LangQ("str22"), LangQ("str23"), QString::fromStdString(text));
    if (!entered)
      return;
    text = entered->toStdString();
  }
  // The text is empty here for a cell without one and also when the user cleared the prompt; both
  // cases go through QuickMarkerText with the counter.
  Model.Apply(TMarkerSet{level, cell.x(), cell.y(), QuickMarkerText(text, MarkerCounter)});
}

// Unlike the double click, this prompts for an empty cell too and stores the entered text as
// typed, without QuickMarkerText.
void TMainForm::SetMarkerItemClick() {
  const QPoint cell = PointedCell();
  const TMapStore& store = Model.Store();
  if (!IsMapCell(store.MapKind, cell.x(), cell.y()))
    return;
  // Copied before the prompt, because store refers to the live store: read afterwards, ShownLevel
  // could be another level than the one the user pointed at.
  const int level = store.ShownLevel;
  const TLevelMarkers& markers = store.MarkersOf();
  const auto entered = Parts.Dialogs.TextPrompt(
      LangQ("str16"), LangQ("str17"),
      QString::fromStdString(MarkerTextAt(markers, level, cell.x(), cell.y())));
  if (!entered)
    return;
  Model.Apply(TMarkerSet{level, cell.x(), cell.y(), entered->toStdString()});
}

void TMainForm::DelMarkerItemClick() {
  const QPoint cell = PointedCell();
  const TMapStore& store = Model.Store();
  if (!IsMapCell(store.MapKind, cell.x(), cell.y()))
    return;
  const int level = store.ShownLevel;
  const TLevelMarkers& markers = store.MarkersOf();
  // With no marker in the cell there is nothing to ask about, so the question is skipped.
  if (FindMarker(markers, level, cell.x(), cell.y()) < 0)
    return;
  const std::string question =
      DeleteMarkerQuestion(LangText("str18"), MarkerTextAt(markers, level, cell.x(), cell.y()));
  if (Parts.Dialogs.Question(LangQ("str9"), WidgetText(question), false) == TUserDialogs::daYes)
    Model.Apply(TMarkerDeleted{level, cell.x(), cell.y()});
}

// This handler and the six after it differ only in the change type they hand to
// ApplyAtPointedCell.
void TMainForm::LabOblomItemClick() {
  ApplyAtPointedCell<TTrapMarked>();
}

void TMainForm::TorvexDelOblomItemClick() {
  ApplyAtPointedCell<TTrapRemoved>();
}

void TMainForm::SetDownItemClick() {
  ApplyAtPointedCell<TDescentSet>();
}

void TMainForm::DelDownItemClick() {
  ApplyAtPointedCell<TDescentRemoved>();
}

void TMainForm::SetFlagItemClick() {
  ApplyAtPointedCell<TFlagSet>();
}

void TMainForm::DelFlagItemClick() {
  ApplyAtPointedCell<TFlagRemoved>();
}

void TMainForm::ClearCellInfoClick() {
  ApplyAtPointedCell<TCellInfoCleared>();
}

void TMainForm::MapKindClick(TMapKind kind) {
  const TSettingsPage& s = *SettingsPage;
  // The store changes first, since the steps below that scroll to the player and show the history
  // have to work on the new kind.
  Model.Apply(TMapKindSelected{kind});
  SettingsPage->EnableMapBoxOf(kind);
  // The forest has no level to choose: its level box is switched off and the shown level goes to
  // 0.
  ControlPanel->SetLevelBoxEnabled(kind != mkForest);
  if (kind == mkForest)
    ControlPanel->ShowLevel(0);
  HintCell.Forget();
  MapGrid->SetSide(GridSideOf(kind));
  KeepPlayerInView();
  ShowHistory();
  // All three buttons are written, not just the clicked one, so the button that lost its check is
  // stored as unchecked too.
  Remember(setting::LabRadioButton, s.Option(ocLabRadioButton));
  Remember(setting::CastleRadioButton, s.Option(ocCastleRadioButton));
  Remember(setting::ForestRadioButton, s.Option(ocForestRadioButton));
}

void TMainForm::MapComboBoxChange(TMapKind kind, int index) {
  // A combo box reports -1 when nothing is selected, for instance while it is emptied; that is no
  // map and must not reach the store or the settings.
  if (index < 0)
    return;
  // Indexed by the map kind, so the keys must stand in the order of the TMapKind values.
  static constexpr const TIntegerKey* kKeys[] = {&setting::LabComboBox, &setting::CastleComboBox,
                                                 &setting::ForestComboBox};
  Model.Apply(TMapIndexSelected{kind, index});
  Parts.MapServer.SelectMap(kind, index);
  KeepPlayerInView();
  Remember(*kKeys[kind], index);
}

void TMainForm::LvlSpinChange() {
  const std::string text = ControlPanel->ShownLevelText().toStdString();
  TPageStateChanged shown;
  shown.ShownLevel = LevelFromText(text, Model.Store().ShownLevel);
  // Applied before the calls below, so that the route, the view and the percentage follow the new
  // level.
  Model.Apply(shown);
  RouteUnit->ShownLevelChanged();
  KeepPlayerInView();
  ShowKnownPercent();
}

// Asks nothing, because FormClose uses it as well; the question belongs to ClearMapItemClick.
void TMainForm::ResetMaps() {
  Model.Apply(TMapsReset{});
}

void TMainForm::ClearMapItemClick() {
  if (Ask("str39", "str38"))
    ResetMaps();
}

// explored picks which change is applied, and wholeKind is passed on inside it: (true, false)
// applies TVisitsCleared{true}. Both forms ask the same question first.
void TMainForm::ClearMovesOrVisits(bool wholeKind, bool explored) {
  if (!Ask("str39", "str38"))
    return;
  if (explored)
    Model.Apply(TExploredCleared{wholeKind});
  else
    Model.Apply(TVisitsCleared{wholeKind});
}

void TMainForm::CellSizeSpinChange() {
  int size = 0;
  // A text that gives no size, such as a half-typed one, leaves the grid and the stored setting
  // alone.
  if (!CellSizeFromText(SettingsPage->CellSizeText().toStdString(), size))
    return;
  // While a zoom anchor is set, the map is resized around that point. Scrolling to the player
  // afterwards would move the point away, so only the other branch does it.
  if (ZoomAnchor) {
    MapGrid->SetCellSizeAround(size, *ZoomAnchor);
  } else {
    MapGrid->SetCellSize(size);
    KeepPlayerInView();
  }
  Remember(setting::CellSizeSpin, size);
}

void TMainForm::BlendCheckClick() {
  const bool on = SettingsPage->Option(ocBlendCheck);
  SettingsPage->SetBlendPositionEnabled(on);
  // The slider counts transparency, not opacity: position 51 gives (255 - 51) / 255 = 0.8. With
  // the box off the window is fully opaque wherever the slider stands.
  setWindowOpacity(on ? (255 - SettingsPage->BlendPosition()) / 255.0 : 1.0);
  OptionCheckClick();
}

void TMainForm::BlendTrackBarChange() {
  // With blending off the slider must not change the window; BlendCheckClick picks its position up
  // when the box is checked.
  if (!SettingsPage->Option(ocBlendCheck))
    return;
  const int position = SettingsPage->BlendPosition();
  setWindowOpacity(position == 0 ? 1.0 : (255 - position) / 255.0);
}

// Writes every box in the table and the slider, whichever control was clicked. A new option box
// handled here needs its row in the table, or its state is not stored.
void TMainForm::OptionCheckClick() {
  const TSettingsPage& s = *SettingsPage;
  const std::pair<TOptionControl, const TBoolKey*> boxes[] = {
      {ocWaitReplyCheck, &setting::WaitReplyCheck}, {ocWhiteCheckBox, &setting::WhiteCheckBox},
      {ocRedCheckBox, &setting::RedCheckBox},       {ocBlueCheckBox, &setting::BlueCheckBox},
      {ocGreenCheckBox, &setting::GreenCheckBox},   {ocGoldCheckBox, &setting::GoldCheckBox},
      {ocSimpleCheckBox, &setting::SimpleCheckBox}, {ocMetatlCheckBox, &setting::MetatlCheckBox},
      {ocAllDoorCheck, &setting::AllDoorCheck},     {ocBlendCheck, &setting::BlendCheck}};
  for (const auto& [control, key] : boxes)
    Remember(*key, s.Option(control));
  Remember(setting::BlendTrackBar, s.BlendPosition());
}

void TMainForm::AllDoorCheckClick() {
  // The single door boxes are open to change only while the box for all doors is off.
  SettingsPage->SetDoorBoxesEnabled(!SettingsPage->Option(ocAllDoorCheck));
  OptionCheckClick();
}

// With no kind button kept (the first start), the button of the kind shown
// is checked; nothing else changes.
void TMainForm::ShowMapKindButton() {
  SettingsPage->ShowKindWhenNoneChecked(Model.Store().MapKind);
}

void TMainForm::ExportItemClick() {
  // Without a returned path there is no file to name, so nothing is told.
  if (const auto path = Files->ExportForExchange())
    StatusFeedback->Exported(*path);
}

void TMainForm::RestoreMaps() {
  StatusFeedback->Restored(Files->RestoreAutoSaves());
  // Start-up runs before the window is shown, and a message shown then
  // leaves the panels under it in view: it is shown again once the window is.
  QTimer::singleShot(0, this, [this] {
    const QString message = statusBar()->currentMessage();
    if (message.isEmpty())
      return;
    // Cleared first because showMessage does not redraw a text equal to the one already shown.
    statusBar()->clearMessage();
    statusBar()->showMessage(message, TStatusFeedback::kShownMs);
  });
}

void TMainForm::ShareCellsOf(const TPageUpdateResult& result) {
  if (!result.PlayerCell)
    return;
  // A labyrinth cell goes out as the player's own, placed where he stands:
  // the cell the page read, even when it was already as the page showed
  // it, never a way carried to the level above or below. A castle or
  // forest cell names its place, so every cell written goes too.
  const TCellPlace& player = *result.PlayerCell;
  // Sent whether or not the cell is in Written; the loop below leaves it out so it does not go
  // twice. A castle update that wrote the player's cell and two others makes three calls, a
  // labyrinth update one.
  Parts.MapServer.ShareCell(player.Level, player.X, player.Y);
  if (Model.Store().MapKind == mkLabyrinth)
    return;
  for (const TCellPlace& cell : result.Written) {
    if (!(cell == player))
      Parts.MapServer.ShareCell(cell.Level, cell.X, cell.Y);
  }
}

// Handles the files one after another; one that is refused shows its message and the rest still
// open.
void TMainForm::OpenFiles(const std::vector<std::string>& paths) {
  // Indexed by the file's map kind, so the order must follow TMapKind here too.
  static constexpr TOptionControl kKindButtons[] = {ocLabRadioButton, ocCastleRadioButton,
                                                    ocForestRadioButton};
  for (const std::string& path : paths) {
    const TOpenedFile file = ClassifyOpenedFile(path);
    const QString shown = QString::fromStdString(path);
    if (file.Type == TOpenedFile::ofMap) {
      // Checking the button runs its handler when the state changes, so the window has switched to
      // the file's kind before the file is loaded.
      SettingsPage->SetOption(kKindButtons[file.MapKind], true);
      if (Files->LoadFile(shown))
        StatusFeedback->Loaded(Files->LastReadName());
    } else if (file.Type == TOpenedFile::ofMerge) {
      // A merge file switches no kind: the cells are counted for the kind shown at that moment,
      // which may come from a map file earlier in the list.
      MergeAndTell([&] { return Files->MergeFile(shown); });
    } else {
      Parts.Dialogs.Message(
          QGuiApplication::applicationDisplayName(),
          LangQ("MainForm.NotAMapFile",
                "Файл %1 не открыт: это не файл карт (.qrx) и не файл слияния (.mrg)")
              .arg(shown),
          TUserDialogs::diError);
    }
  }
}

}  // namespace kronvel
