#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/TLoginValues.h"
#include "app/TMainFormParts.h"
#include "app/TMainMenus.h"
#include "app/TMapFileCommands.h"
#include "app/TSettings.h"
#include "app/TStartUpSequence.h"
#include "app/TStatusFeedback.h"
#include "app/TUserDialogs.h"
#include "browser/TGameLink.h"
#include "map/CellHint.h"
#include "map/MapEditing.h"
#include "map/TMapStore.h"
#include "pages/PageUpdate.h"
#include "pages/TPageState.h"
#include "route/KeyControl.h"
#include "settings/TColorProfile.h"
#include "settings/WindowPlacement.h"
#include "view/TMapModel.h"
#include "view/TMapPainter.h"

class QDialog;
class QKeyEvent;
class QLabel;
class QSplitter;
class QTabWidget;

namespace kronvel {

class TControlPanel;
class TLootTab;
class TMarkersTab;
class TOtherPlayersView;
class TRouteCommands;
struct TMarkerRow;
class TMapGrid;
class TSettingsPage;

// The main window: the settings and loot pages on the left, the browser and
// the map on the right, the control panel at the bottom and the status bar.
// It owns the map model, the route and the colours in use; the handlers
// translate events into calls of the core and of the parts it was given.
class TMainForm : public QMainWindow, private TStartUpWindow, private TLoginValues {
  Q_OBJECT

 public:
  // The browser's width at the first start, where the screen has room.
  static constexpr int kFirstStartBrowserWidth = 360;

  explicit TMainForm(TMainFormParts parts);
  ~TMainForm() override;

  // The start-up sequence: settings, blank maps, restored controls.
  void FormCreate();
  // The window's place, size and panels as kept in data.ini, or the first
  // start's frame; before the start-up sequence, whose browser layout comes
  // on top. They are kept again when the window closes or a panel is dragged.
  // The first start's frame is placed on firstStartScreen, else on the
  // primary screen.
  void RestoreWindowPlacement(std::optional<TScreenRect> firstStartScreen = std::nullopt);

  // The nick and password the login command sends: what start-up read and
  // the nick and password dialog changes.
  TLoginValues& Login() { return *this; }
  const TMapPainter& MapPainter() const { return Painter; }

  // The maps; every change goes through the model's Apply.
  TMapModel& Maps() { return Model; }
  const TMapStore& Store() const { return Model.Store(); }
  // The store itself, for setting up a scene in tests only.
  TMapStore& Store() { return Model.Writable(); }
  // The route, its searches, its picture and its walks.
  TRouteCommands& Routes() { return *RouteUnit; }
  const TMainMenus& Menus() const { return Menu; }
  QWidget* BrowserPanel() const { return BrowserArea; }
  // The layout of a browser mode. External: the map alone, 32 grid columns
  // wide, the settings pages behind their splitter (which can still be
  // dragged open). Embedded: the browser beside the map, with the width and
  // the panels the window had before the external layout, never on top, the
  // login commands enabled.
  void ApplyBrowserLayout(bool external);
  // The status bar's note that no game address is set, so that the demo
  // game is open; its text comes with the language.
  void ShowGameAddressNote();
  // Files named on the command line or handed over by a second start: a map
  // file is loaded into the maps of its kind (that kind becomes the active
  // one), a merge file merged into the active kind, each as the load and
  // merge commands do; any other file is named in a message.
  void OpenFiles(const std::vector<std::string>& paths);
  TMapFileCommands& FileCommands() { return *Files; }
  // The status bar's short notes and its map server panel.
  TStatusFeedback& Feedback() { return *StatusFeedback; }

  // Shows what a game page changed: the level box, the stamina panel (with
  // the timer restarted), the lists under the map, the grid and its scroll;
  // an error that ended the page is shown in the error box.
  void ApplyPageUpdate(const TPageUpdateResult& result);
  // A game page read into the maps, as the grid's view follows the player,
  // in one picture; what it changed is shown as above.
  void ReadGamePage(TPageUpdateInput input);

  // What other parts call after they changed the maps or the position.
  // Status panel 0: the explored share of the shown level.
  void ShowKnownPercent();
  // The colour profile of data.ini on the grid (the start-up's, and the
  // settings dialog's when it closes).
  void ApplyColorProfile() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void showEvent(QShowEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private slots:
  // Handlers, named after their control and event.
  void LangComboChange();
  void MapGridMouseMove(QPoint position);
  void MapGridMouseUp(Qt::MouseButton button, QPoint position);
  void MapGridDblClick(QPoint position);
  void SetMarkerItemClick();
  void DelMarkerItemClick();
  void LabOblomItemClick();
  void TorvexDelOblomItemClick();
  void SetDownItemClick();
  void DelDownItemClick();
  void SetFlagItemClick();
  void DelFlagItemClick();
  void ClearCellInfoClick();
  void MapKindClick(TMapKind kind);
  void MapComboBoxChange(TMapKind kind, int index);
  void LvlSpinChange();
  void ClearMapItemClick();
  void ClearMovesOrVisits(bool wholeKind, bool explored);
  // The map's zoom: the cell size steps of the cell size box, around a point
  // of the map's viewport (none: the cell under the mouse, else the player,
  // else the middle of the view).
  void ZoomMap(int steps, std::optional<QPoint> anchor = std::nullopt);
  void CentrePlayerItemClick();
  // The shown level, as the map grid paints it, to a PNG file the user
  // chooses.
  void SaveLevelPictureItemClick();
  void BlendCheckClick();
  void BlendTrackBarChange();
  void OptionCheckClick();
  void AllDoorCheckClick();
  void StayOnTopCheckBoxClick();
  void SaveButtonClick();
  void LoadButtonClick();
  void SyncButtonClick();
  void FileSyncItemClick();
  void ExportItemClick();
  void AutoSaveTimerTimer();
  void StaminaTimerTimer();
  void ClearLutButtonClick();
  void HelpItemClick();
  void AboutItemClick();
  // Key-up of the window, the map grid and the focus memo; true when used.
  bool FormKeyUp(QKeyEvent* event);
  // Characters typed into the read-only fields of the control panel.
  bool FieldKeyPress(const QString& text, const QWidget* field);

 private:
  const std::string& LoginNick() const override { return Nick; }
  const std::string& LoginPassword() const override { return Password; }
  void SetLoginValues(const std::string& nick, const std::string& password) override;
  void SetLoginControlsEnabled(bool enabled) override;
  // The start-up sequence's steps, each the window's own call
  // (TMainFormStartUp.cpp).
  void StartTimers() override;
  void InitialiseMaps() override;
  bool LoadMobNames() override;
  void FillLangCombo(const std::string& langName) override;
  // The newest auto-saves of the maps folder, and what the status bar says
  // of them.
  void RestoreMaps() override;
  void ShowNickDialog() override;
  void SetStartValues(const std::string& nick, const std::string& password) override;
  void SetIsSDI(bool isSDI) override;
  bool OptionState(TOptionControl control) const override;
  void RestoreOption(TOptionControl control, bool state) override;
  int BlendPosition() const override;
  void SetBlendPosition(int position) override;
  int ComboIndex(TMapCombo combo) const override;
  int ComboCount(TMapCombo combo) const override;
  void SelectComboItem(TMapCombo combo, int index) override;
  void SetMapIndex(TMapCombo combo, int index) override;
  bool StayOnTop() const override;
  void RestoreStayOnTop(bool state) override;
  void SetCellSize(int cellSize) override;
  void SetApplicationTitle(const std::string& title) override;
  void RunLoadImagesHandler() override;
  void ApplyGridColours();
  void ApplyLayout(bool isSDI) override;
  void PositionDisplay() override;
  void SetDoorInset(int inset) override;
  void SetOwnPlayer(const std::string& netNick, const std::string& address) override;
  void SetPositionKnown() override;
  void BuildFavoritesMenu() override;
  void SetWindowStaysOnTop(bool onTop) override;

  void ShowStamina();
  void ResetMaps();
  void CellSizeSpinChange();
  void LoadImagesCheckBoxClick(bool checked);
  void RepaintGrid();
  void ShowPositionDisplay();
  void ApplyStayOnTop(bool onTop);
  // The browser panel is shown in the embedded layout, hidden in the
  // external one; the note that no game address is set goes with it, since
  // the demo game it speaks of opens there.
  void SetBrowserPanelShown(bool shown);
  void RefreshLootList();
  // Runs a merge and tells the cells it made known and the known walls it changed.
  void MergeAndTell(const std::function<bool()>& merge);
  void BuildLayout();
  void ConnectMenus();
  void ConnectControls();
  void ShowLanguageTexts();
  void ShowCaptions();
  TKeyOptions KeyOptions() const;
  TKeyFocus KeyFocus() const;
  void SetKeyOptions(const TKeyOptions& options);
  void RunMoveActions(const TMoveOutcome& move, const std::optional<TFrameRef>& frame);
  QPoint PointedCell() const;
  // A pop-up command's change of the cell under the mouse.
  template <class TCellChange>
  void ApplyAtPointedCell() {
    const QPoint cell = PointedCell();
    Model.Apply(TCellChange{cell.x(), cell.y()});
  }
  // The map server's sharing of what a game page read: the player's cell,
  // and in castles and forests every other cell it wrote.
  void ShareCellsOf(const TPageUpdateResult& result);
  // The markers page: built beside the loot page, following the model.
  void BuildMarkersTab();
  void ShowMarkersTexts();
  void RefreshMarkersOf(const TChangeSet& change);
  void ShowMarker(const TMarkerRow& row);
  void RouteToMarker(const TMarkerRow& row);
  void ShowHistory();
  void UndoItemClick();
  void RedoItemClick();
  bool Ask(const char* captionKey, const char* textKey);
  void FormClose();
  // The first start's frame on a screen: wide enough, where the screen
  // allows, for the settings pages, the browser and a whole labyrinth level
  // at the cell size set, which the grid gets when the window is shown.
  void PlaceFirstWindow(const TScreenRect& screen);
  void KeepWindowPlacement();
  void KeepSplitterSizes();
  TWindowPlacement ShownPlacement() const;
  // The width of the grid with a whole labyrinth level in view.
  int WholeLevelGridWidth() const;
  void GiveTheGridAWholeLevel();
  void ConnectViewCommands();
  // After the shown kind, map, level or cell size changed: the player's
  // cell, when on the shown level, comes back into view.
  void KeepPlayerInView();
  std::optional<QPoint> PlayerCellShown() const;
  void ShowAutoSaveNote();
  // A control's state kept in data.ini.
  void Remember(const TBoolKey& key, bool value);
  void Remember(const TIntegerKey& key, int value);
  // The active map as its selection box names it.
  QString ActiveMapName() const;
  void ShowMapKindButton();

  TMainFormParts Parts;
  std::string Password;
  TMapModel Model;
  TPageState Pages;
  TColorProfile Profile = DefaultProfile;
  std::string Nick;
  TLabImageList Images;
  TMapPainter Painter{Images};
  std::unique_ptr<TMapFileCommands> Files;
  TStatusFeedback* StatusFeedback = nullptr;  // a child of the status bar
  TOtherPlayersView* OtherPlayers = nullptr;  // a child of the window

  TMainMenus Menu{};
  TMapGrid* MapGrid = nullptr;
  TSettingsPage* SettingsPage = nullptr;
  TLootTab* LootTab = nullptr;
  TMarkersTab* MarkersTab = nullptr;
  TControlPanel* ControlPanel = nullptr;
  QTabWidget* ConfigPages = nullptr;
  QWidget* BrowserArea = nullptr;
  QSplitter* ConfigSplitter = nullptr;
  QSplitter* MapSplitter = nullptr;
  QLabel* StatusPanels[2] = {nullptr, nullptr};
  QLabel* GameAddressNote = nullptr;
  QLabel* AutoSaveNoteLabel = nullptr;
  TAutoSaveReport LastAutoSave;
  QTimer AutoSaveTimerObject;
  QTimer StaminaTimerObject;
  // A dragged splitter is kept once the drag rests.
  QTimer SplitterKeepTimer;
  // Where the zoom under way keeps the grid still.
  std::optional<QPoint> ZoomAnchor;

  QList<int> ConfigSizes;
  QList<int> MapSizes;
  // The embedded layout as the external one found it.
  bool InExternalLayout = false;
  int EmbeddedWidth = 0;
  bool WholeLevelPending = false;  // the first start's grid width, applied when shown
  QList<int> EmbeddedConfigSizes;
  QList<int> EmbeddedMapSizes;
  QPoint GridMousePos{-1, -1};
  // The keys whose press this window received and whose release is due.
  QSet<int> KeysPressedHere;
  TCellHintTracker HintCell;
  int MarkerCounter = 0;
  bool Closing = false;
  std::unique_ptr<TRouteCommands> RouteUnit;
};

}  // namespace kronvel
