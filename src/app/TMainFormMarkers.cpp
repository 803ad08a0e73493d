// The main window's markers page: the list follows the model, a double click
// shows a marker on the map, "Маршрут сюда" searches a route from the player.
#include <QComboBox>
#include <QGuiApplication>
#include <QSpinBox>
#include <QTabWidget>

#include "app/QtLangText.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TMarkersTab.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"
#include "app/TUserDialogs.h"
#include "view/TMapGrid.h"

namespace kronvel {

void TMainForm::BuildMarkersTab() {
  MarkersTab = new TMarkersTab;
  ConfigPages->addTab(MarkersTab, QString());
  ShowMarkersTexts();
  connect(&Model, &TMapModel::Changed, this, &TMainForm::RefreshMarkersOf);
  connect(MarkersTab, &TMarkersTab::FilterChanged, this,
          [this] { MarkersTab->Refresh(Model.Store(), Model.Store().MapKind); });
  connect(MarkersTab, &TMarkersTab::ShowMarker, this, &TMainForm::ShowMarker);
  connect(MarkersTab, &TMarkersTab::RouteHere, this, &TMainForm::RouteToMarker);
  MarkersTab->Refresh(Model.Store(), Model.Store().MapKind);
}

void TMainForm::ShowMarkersTexts() {
  ConfigPages->setTabText(ConfigPages->indexOf(MarkersTab),
                          LangQ("MainForm.MarkersPage", "Маркеры"));
  MarkersTab->ShowLanguageTexts();
}

void TMainForm::RefreshMarkersOf(const TChangeSet& change) {
  // Marker edits, their undo, loads, merges and another active kind.
  if (change.Markers || change.WholeKinds != 0 || change.Selection)
    MarkersTab->Refresh(Model.Store(), Model.Store().MapKind);
}

void TMainForm::ShowMarker(const TMarkerRow& row) {
  const TMapKind kind = Model.Store().MapKind;
  if (row.Map != Model.Store().SelectedIndex(kind)) {
    SettingsPage->SelectMap(kind, row.Map);
    MapComboBoxChange(kind, row.Map);
  }
  // The level box's change handler shows the level.
  if (kind != mkForest)
    ControlPanel->ShowLevel(row.Level);
  // The marker's cell in the middle of the view, as far as the grid allows.
  const TGridRange view = MapGrid->View();
  MapGrid->SetView(row.X - view.VisibleCols / 2, row.Y - view.VisibleRows / 2);
}

void TMainForm::RouteToMarker(const TMarkerRow& row) {
  ShowMarker(row);
  RouteUnit->RouteToMarker(row);
}

}  // namespace kronvel
