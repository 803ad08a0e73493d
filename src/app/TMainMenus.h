#pragma once

#include <QObject>

class QAction;
class QMenu;
class QMenuBar;
class QWidget;

namespace kronvel {

// The main menu and the map grid's pop-up menu with their items under the
// names the language files know them by. The two route options exist in
// both menus and keep one state.
struct TMainMenus {
  // "Кронвел"
  QAction* LoginItem;
  QAction* SaveItem;
  QAction* LoadItem;
  QAction* SyncItem;
  QAction* FileSyncItem;
  QAction* ExportItem;  // the shown kind as a merge file for another player
  QAction* UndoItem;    // Ctrl+Z; the caption names the step
  QAction* RedoItem;    // Ctrl+Y and Ctrl+Shift+Z
  QAction* ExitItem;
  QAction* WalkRouteItem;         // F4: walks the found route
  QAction* ExploreItem;           // F5: walks to the nearest cell with an unknown side
  QAction* ExploreLevelItem;      // Shift+F5: the same until nothing is left
  QAction* ExploreLabyrinthItem;  // Ctrl+Shift+F5: every level, by the known stairs
  QAction* StopOnNewLootItem;     // exploring stops on loot or a mob new to the cell
  // "Утилиты"
  QAction* FindMainItem;   // N16 "Искать!"
  QAction* ClearMainItem;  // N15 "Очистить"
  QAction* BreakMainItem;  // N14 "Прервать поиск"
  QAction* ToExitItem;     // Shift+F4: walks to the nearest known exit of any level
  QAction* SkipOblomItem2;
  QAction* SkipDoorItem2;
  QAction* LogPassItem;
  QAction* ParamItem;
  QAction* ClearMapItem;
  QAction* AllMovesClearItem;
  QAction* LevelMovesClearItem;
  QAction* AllVisitClearItem;
  QAction* LevelVisitClearItem;
  QAction* CentrePlayerItem;      // Home; also in the map's pop-up menu
  QAction* ZoomInItem;            // Ctrl + "+"
  QAction* ZoomOutItem;           // Ctrl + "-"
  QAction* SaveLevelPictureItem;  // the shown level as a PNG picture
  QAction* SaveSnapshotItem;      // the game page's snapshot to a file, for replaying it
  QMenu* IEItem;                  // the favourites, filled by the browser
  // "Справка"
  QAction* HelpItem;
  QAction* AboutItem;

  // The map grid's pop-up menu.
  QMenu* MapGridPopup;
  QAction* SetMarkerItem;
  QAction* DelMarkerItem;
  QAction* LabOblomItem;
  QAction* TorvexDelOblomItem;
  QAction* ClearItem;
  QAction* BreakFindItem;
  QAction* SkipOblomItem;
  QAction* SkipDoorItem;
  QAction* SetDownItem;
  QAction* DelDownItem;
  QAction* SetFlagItem;
  QAction* DelFlagItem;
  QAction* ClearCellInfo;
  QAction* SetStartItem;
  QAction* SetFinishItem;
  QAction* FindItem;
  QAction* GetTrackItem;
  QAction* WalkRoutePopupItem;
  QAction* UndoPopupItem;
  QAction* RedoPopupItem;
};

// Builds both menus; the actions belong to `owner`.
TMainMenus BuildMainMenus(QMenuBar* bar, QWidget* owner);

}  // namespace kronvel
