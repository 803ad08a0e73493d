/*
 * Builds the main window and turns the events of its menus, controls and timers into calls on the
 * map model, the browser, the settings and the other parts. The constructor makes the widgets,
 * then the menus, then the connections, since each stage uses pointers set by the one before;
 * FormCreate runs the start-up sequence on the finished window. A game page enters through
 * ReadGamePage, changes the model and the page state, and ApplyPageUpdate shows the outcome. Views
 * that follow the model refresh from its signals, and a loaded language rebuilds the texts.
 */
#include "app/TMainForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolTip>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>

#include "app/MapTexts.h"
#include "app/QtLangText.h"
#include "app/ShellCommands.h"
#include "app/StepTexts.h"
#include "app/TControlPanel.h"
#include "app/TEventSounds.h"
#include "app/TLanguageWindows.h"
#include "app/TLibraryFolders.h"
#include "app/TLootTab.h"
#include "app/TMapFileCommands.h"
#include "app/TMarkersTab.h"
#include "app/TOtherPlayersView.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"
#include "app/TStartUpSequence.h"
#include "app/TUserDialogs.h"
#include "map/MapClearing.h"
#include "map/MapDrawRules.h"
#include "pages/CollectedLoot.h"
#include "pages/Stamina.h"
#include "settings/SettingsKeys.h"
#include "view/MapRepaint.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// How long the status bar says that the login was not sent.
constexpr int kLoginRefusedShownMs = 10000;

// The map-only window: 32 grid columns and room for the rulers and frame.
constexpr int kExternalColumns = 32;
constexpr int kExternalExtraPixels = 30;

// Gives the panels of a splitter the sizes kept when every panel had room;
// otherwise (kept before the window was laid out, or a panel pushed shut)
// the panels get shares in the proportions given, so that all are seen.
void RestoreSizes(QSplitter& splitter, const QList<int>& kept, const QList<int>& shares) {
  // The empty list needs its own test, because all_of is true for it. Kept sizes {250, 419} are
  // used as they are, while {0, 669} has a shut panel and gives way to the shares.
  const bool allSeen =
      !kept.isEmpty() && std::all_of(kept.begin(), kept.end(), [](int size) { return size > 0; });
  splitter.setSizes(allSeen ? kept : shares);
}

}  // namespace

TMainForm::TMainForm(TMainFormParts parts) : Parts(std::move(parts)) {
  setObjectName(QStringLiteral("MainForm"));
  resize(669, 585);
  // The window opens in the middle of the screen.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  QFont rulerFont = font();
  rulerFont.setPixelSize(11);
  // The grid is given the addresses of this window's store and colour profile, so a changed
  // profile needs a repaint and no second handing over.
  MapGrid = new TMapGrid(Painter, TMapScene{&Model.Store(), nullptr, &Profile, 7, rulerFont});
  MapGrid->setObjectName(QStringLiteral("MapGrid"));
  BuildLayout();
  Menu = BuildMainMenus(menuBar(), this);
  ConnectMenus();
  ConnectControls();
  ConnectViewCommands();
  Parts.Languages.AddWindow(this);
  connect(&Parts.Languages, &TLanguageWindows::LanguageLoaded, this, &TMainForm::ShowLanguageTexts);
  Files = std::make_unique<TMapFileCommands>(Model, Parts.Dialogs,
                                             QString::fromStdString(Parts.MapsFolder));
  connect(&Parts.Languages, &TLanguageWindows::LanguageLoaded, this, &TMainForm::ShowAutoSaveNote);
  // Made before the view of the other players, which is given a reference to it below.
  StatusFeedback = new TStatusFeedback(*statusBar(), Model);
  connect(&Parts.Languages, &TLanguageWindows::LanguageLoaded, StatusFeedback,
          &TStatusFeedback::ShowLanguageTexts);
  connect(&Parts.Languages, &TLanguageWindows::LanguageLoaded, this, &TMainForm::ShowHistory);
  // The views follow the model themselves.
  MapGrid->Follow(Model);
  ControlPanel->FollowPositionOf(Model);
  connect(ControlPanel, &TControlPanel::PositionStatusChanged, StatusPanels[0], &QLabel::setText);
  OtherPlayers = new TOtherPlayersView(
      Model, Parts.MapServer, *MapGrid, *StatusFeedback,
      [this](TMapKind kind, int index) { return SettingsPage->MapName(kind, index); }, this);
  connect(&Model, &TMapModel::HistoryChanged, this, &TMainForm::ShowHistory);
  // The signal tells of later changes only; the first captions and enabled states come from this
  // call.
  ShowHistory();
  // The timers are the window's named parts, as its controls are.
  AutoSaveTimerObject.setParent(this);
  AutoSaveTimerObject.setObjectName(QStringLiteral("AutoSaveTimer"));
  AutoSaveTimerObject.setInterval(120000);
  // A timer can be a member and a child of the window at once: members are destroyed before the
  // QObject base, and a dying child takes itself off its parent's list, so the parent does not
  // delete it a second time.
  StaminaTimerObject.setParent(this);
  StaminaTimerObject.setObjectName(QStringLiteral("StaminaTimer"));
  StaminaTimerObject.setInterval(1000);
  connect(&AutoSaveTimerObject, &QTimer::timeout, this, &TMainForm::AutoSaveTimerTimer);
  connect(&StaminaTimerObject, &QTimer::timeout, this, &TMainForm::StaminaTimerTimer);
  // Each move of a splitter starts this single-shot timer again. During a drag with a move every
  // 50 ms it does not fire; KeepSplitterSizes runs once, 400 ms after the last move.
  SplitterKeepTimer.setSingleShot(true);
  SplitterKeepTimer.setInterval(400);
  connect(&SplitterKeepTimer, &QTimer::timeout, this, &TMainForm::KeepSplitterSizes);
  for (QSplitter* splitter : {ConfigSplitter, MapSplitter}) {
    // QTimer::start is overloaded; the cast picks the form without arguments, which uses the
    // interval set above.
    connect(splitter, &QSplitter::splitterMoved, &SplitterKeepTimer,
            static_cast<void (QTimer::*)()>(&QTimer::start));
  }
}

// Defined here and not in the header, because destroying RouteUnit needs the complete
// TRouteCommands, which the header only declares.
TMainForm::~TMainForm() = default;

// The window title and the status panels are built from message keys: they
// are built again in the language just loaded.
void TMainForm::ShowLanguageTexts() {
  // The display name is set first, since the window title is read back from it.
  QApplication::setApplicationDisplayName(QString::fromStdString(LangText("ApplicationTitle")));
  setWindowTitle(QApplication::applicationDisplayName());
  ShowPositionDisplay();
  ShowMarkersTexts();
  // A stamina panel without text stays empty; only one that already shows something is written
  // again in the new language.
  if (!StatusPanels[1]->text().isEmpty())
    ShowStamina();
  ShowCaptions();
}

// Captions the language files name by key rather than by control; a file
// without them keeps the designed texts.
void TMainForm::ShowCaptions() {
  // The indexes 0 and 1 rely on the order of the addTab calls in BuildLayout. A page inserted
  // before these two would get the wrong caption.
  ConfigPages->setTabText(0, LangQ("MainForm.SetupsTab", "Настройки"));
  ConfigPages->setTabText(1, LangQ("MainForm.LootTab", "Собранный Лут"));
  SettingsPage->ShowGroupTitles(LangQ("MainForm.MapGroup", "Карта"),
                                LangQ("MainForm.DoorsGroup", "Проходить через"),
                                LangQ("MainForm.ViewGroup", "Вид"));
  if (auto* list = LootTab->findChild<QTreeWidget*>(QStringLiteral("LutList"))) {
    list->setHeaderLabels({LangQ("MainForm.LootNameColumn", "Название"),
                           LangQ("MainForm.LootCountColumn", "Кол-во")});
  }
}

void TMainForm::BuildLayout() {
  SettingsPage = new TSettingsPage;
  LootTab = new TLootTab;
  ConfigPages = new QTabWidget;
  ConfigPages->setObjectName(QStringLiteral("ConfigPages"));
  // The settings scroll, so that the window can be smaller than the page.
  auto* settingsScroll = new QScrollArea;
  settingsScroll->setObjectName(QStringLiteral("SetupsScroll"));
  settingsScroll->setWidget(SettingsPage);
  settingsScroll->setWidgetResizable(true);
  settingsScroll->setFrameShape(QFrame::NoFrame);
  settingsScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The horizontal scroll bar is off, so the page must fit in width even with the vertical bar
  // showing. A page hint of 240 and a bar of 16 give a minimum of 256.
  settingsScroll->setMinimumWidth(SettingsPage->sizeHint().width() +
                                  settingsScroll->verticalScrollBar()->sizeHint().width());
  ConfigPages->addTab(settingsScroll, QStringLiteral("Настройки"));
  ConfigPages->addTab(LootTab, QStringLiteral("Собранный Лут"));
  BuildMarkersTab();
  BrowserArea = new QWidget;
  BrowserArea->setObjectName(QStringLiteral("BrowserPanel"));
  BrowserArea->setLayout(new QVBoxLayout);
  BrowserArea->layout()->setContentsMargins(0, 0, 0, 0);
  MapSplitter = new QSplitter(Qt::Horizontal);
  MapSplitter->setObjectName(QStringLiteral("MapSplitter"));
  MapSplitter->setToolTip(QStringLiteral("Спрятать/показать карту (Alt+F2)"));
  MapSplitter->addWidget(BrowserArea);
  MapSplitter->addWidget(MapGrid);
  MapSplitter->setStretchFactor(0, 1);
  MapSplitter->setStretchFactor(1, 1);
  ConfigSplitter = new QSplitter(Qt::Horizontal);
  ConfigSplitter->setObjectName(QStringLiteral("ConfigSplitter"));
  ConfigSplitter->setToolTip(QStringLiteral("Спрятать/показать панель настроек"));
  ConfigSplitter->addWidget(ConfigPages);
  ConfigSplitter->addWidget(MapSplitter);
  // Only the right side has a stretch factor, so a wider window gives its extra room to the
  // browser and the map while the settings pages keep their width.
  ConfigSplitter->setStretchFactor(1, 1);
  ControlPanel = new TControlPanel;
  auto* central = new QWidget;
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ConfigSplitter, 1);
  layout->addWidget(ControlPanel);
  setCentralWidget(central);
  // The loop variable is a reference to the pointer, so the new labels land in StatusPanels
  // itself.
  for (QLabel*& panel : StatusPanels) {
    panel = new QLabel;
    statusBar()->addWidget(panel, 1);
  }
  StatusPanels[0]->setObjectName(QStringLiteral("StatusPanel0"));
  StatusPanels[1]->setObjectName(QStringLiteral("StatusPanel1"));
  AutoSaveNoteLabel = new QLabel;
  AutoSaveNoteLabel->setObjectName(QStringLiteral("AutoSaveNote"));
  // It takes the room the panels leave and clips; its tip holds the whole text.
  AutoSaveNoteLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // A permanent widget is not covered by the status bar's temporary messages, so the note stays
  // readable while one of them is shown.
  statusBar()->addPermanentWidget(AutoSaveNoteLabel, 1);
  AutoSaveNoteLabel->hide();
}

void TMainForm::ShowGameAddressNote() {
  // The label is made once; a second call would otherwise add another note to the status bar.
  if (GameAddressNote != nullptr)
    return;
  GameAddressNote = new QLabel(this);
  GameAddressNote->setObjectName(QStringLiteral("GameAddressNote"));
  statusBar()->addPermanentWidget(GameAddressNote);
  // isHidden() tells whether the panel itself was hidden. isVisible() would also be false while
  // the main window is not yet shown, and the note would start hidden for no reason.
  GameAddressNote->setVisible(!BrowserArea->isHidden());
}

void TMainForm::SetBrowserPanelShown(bool shown) {
  BrowserArea->setVisible(shown);
  if (GameAddressNote != nullptr)
    GameAddressNote->setVisible(shown);
}

void TMainForm::ApplyBrowserLayout(bool external) {
  if (external) {
    // The embedded sizes are taken only on the way in. A second external call would otherwise
    // overwrite them with the narrow width and the shut panels of the external layout.
    if (!InExternalLayout) {
      EmbeddedWidth = width();
      EmbeddedConfigSizes = ConfigSplitter->sizes();
      EmbeddedMapSizes = MapSplitter->sizes();
    }
    InExternalLayout = true;
    SetBrowserPanelShown(false);
    // With cells of 16 pixels this is 16 * 32 + 30 = 542 pixels.
    const int mapWidth = MapGrid->CellSize() * kExternalColumns + kExternalExtraPixels;
    ConfigSplitter->setSizes({0, mapWidth});
    resize(mapWidth, height());
    return;
  }
  SetBrowserPanelShown(true);
  // An embedded call with no external layout before it, as at start-up, leaves the sizes alone;
  // EmbeddedWidth is still 0 then and must not reach resize().
  if (InExternalLayout) {
    resize(EmbeddedWidth, height());
    const int pages = ConfigSplitter->widget(0)->sizeHint().width();
    // The fallback gives the pages their preferred width and the rest to the right side: for a
    // width of 669 and pages of 250, {250, 419}. If the pages are wider than the window, max keeps
    // the second share at 1 instead of a negative number.
    RestoreSizes(*ConfigSplitter, EmbeddedConfigSizes, {pages, std::max(1, EmbeddedWidth - pages)});
    RestoreSizes(*MapSplitter, EmbeddedMapSizes, {1, 1});
  }
  InExternalLayout = false;
  ApplyStayOnTop(false);
  SetLoginControlsEnabled(true);
}

void TMainForm::ConnectMenus() {
  const TMainMenus& m = Menu;
  const auto on = [this](QAction* action, void (TMainForm::*handler)()) {
    connect(action, &QAction::triggered, this, handler);
  };
  on(m.SaveItem, &TMainForm::SaveButtonClick);
  on(m.LoadItem, &TMainForm::LoadButtonClick);
  on(m.SyncItem, &TMainForm::SyncButtonClick);
  on(m.FileSyncItem, &TMainForm::FileSyncItemClick);
  on(m.ExportItem, &TMainForm::ExportItemClick);
  on(m.UndoItem, &TMainForm::UndoItemClick);
  on(m.UndoPopupItem, &TMainForm::UndoItemClick);
  on(m.RedoItem, &TMainForm::RedoItemClick);
  on(m.RedoPopupItem, &TMainForm::RedoItemClick);
  // Exit closes the window instead of quitting the application directly, so it passes through
  // closeEvent like the window's own close button.
  connect(m.ExitItem, &QAction::triggered, this, &QWidget::close);
  // Nick and Password are read when the command runs, not when it is connected, so a login changed
  // in the dialog is used at once.
  connect(m.LoginItem, &QAction::triggered, this, [this] {
    if (!Parts.Browser.Login(Nick, Password))
      statusBar()->showMessage(LangQ("MainForm.LoginNotGamePage"), kLoginRefusedShownMs);
  });
  connect(m.LogPassItem, &QAction::triggered, this, [this] { Parts.Windows.NickAndPassword(); });
  connect(m.ParamItem, &QAction::triggered, this, [this] { Parts.Windows.Parameters(); });
  on(m.ClearMapItem, &TMainForm::ClearMapItemClick);
  // Four items share one handler: the first flag is true for the two All items, the second for the
  // two Visit items.
  connect(m.AllMovesClearItem, &QAction::triggered, this,
          [this] { ClearMovesOrVisits(true, false); });
  connect(m.LevelMovesClearItem, &QAction::triggered, this,
          [this] { ClearMovesOrVisits(false, false); });
  connect(m.AllVisitClearItem, &QAction::triggered, this,
          [this] { ClearMovesOrVisits(true, true); });
  connect(m.LevelVisitClearItem, &QAction::triggered, this,
          [this] { ClearMovesOrVisits(false, true); });
  on(m.HelpItem, &TMainForm::HelpItemClick);
  on(m.AboutItem, &TMainForm::AboutItemClick);
  on(m.SetMarkerItem, &TMainForm::SetMarkerItemClick);
  on(m.DelMarkerItem, &TMainForm::DelMarkerItemClick);
  on(m.LabOblomItem, &TMainForm::LabOblomItemClick);
  on(m.TorvexDelOblomItem, &TMainForm::TorvexDelOblomItemClick);
  on(m.SetDownItem, &TMainForm::SetDownItemClick);
  on(m.DelDownItem, &TMainForm::DelDownItemClick);
  on(m.SetFlagItem, &TMainForm::SetFlagItemClick);
  on(m.DelFlagItem, &TMainForm::DelFlagItemClick);
  on(m.ClearCellInfo, &TMainForm::ClearCellInfoClick);
  // The route unit is given the menus, the grid and the control panel, so all of them must exist
  // by now. Through the three callbacks it asks for the key options and the pointed cell and
  // reports moves, without access to the window's private members.
  RouteUnit = std::make_unique<TRouteCommands>(
      Model, Menu, Parts,
      TRouteWindow{*MapGrid, *ControlPanel, *statusBar(), [this] { return KeyOptions(); },
                   [this] { return PointedCell(); },
                   [this](const TMoveOutcome& move, const std::optional<TFrameRef>& frame) {
                     RunMoveActions(move, frame);
                   }});
}

void TMainForm::ConnectControls() {
  const TSettingsPage* s = SettingsPage;
  connect(MapGrid, &TMapGrid::GridMouseMove, this, &TMainForm::MapGridMouseMove);
  connect(MapGrid, &TMapGrid::GridMouseUp, this, &TMainForm::MapGridMouseUp);
  connect(MapGrid, &TMapGrid::GridDblClick, this, &TMainForm::MapGridDblClick);
  // A click gives the map the keyboard focus, so that the keys pressed next go to it and not to
  // the control used before.
  connect(MapGrid, &TMapGrid::GridClick, this, [this] { MapGrid->setFocus(); });
  connect(s, &TSettingsPage::MapKindChosen, this, &TMainForm::MapKindClick);
  connect(s, &TSettingsPage::MapChosen, this, &TMainForm::MapComboBoxChange);
  connect(ControlPanel, &TControlPanel::LevelTextChanged, this, &TMainForm::LvlSpinChange);
  connect(s, &TSettingsPage::CellSizeTextChanged, this, &TMainForm::CellSizeSpinChange);
  connect(s, &TSettingsPage::BlendToggled, this, &TMainForm::BlendCheckClick);
  connect(s, &TSettingsPage::BlendPositionChanged, this, &TMainForm::BlendTrackBarChange);
  connect(s, &TSettingsPage::OptionToggled, this, &TMainForm::OptionCheckClick);
  connect(s, &TSettingsPage::AllDoorsToggled, this, &TMainForm::AllDoorCheckClick);
  connect(s, &TSettingsPage::StayOnTopToggled, this, &TMainForm::StayOnTopCheckBoxClick);
  connect(s, &TSettingsPage::LoadImagesToggled, this, &TMainForm::LoadImagesCheckBoxClick);
  connect(s, &TSettingsPage::LanguageChosen, this, &TMainForm::LangComboChange);
  connect(LootTab->ClearLutButton, &QPushButton::clicked, this, &TMainForm::ClearLutButtonClick);
  // The button triggers the menu item and so shares its handler; a disabled item ignores the
  // trigger.
  connect(ControlPanel, &TControlPanel::LoginClicked, Menu.LoginItem, &QAction::trigger);
  connect(ControlPanel, &TControlPanel::CloseClicked, this, &QWidget::close);
  // The window sees every key of its controls first.
  qApp->installEventFilter(this);
}

void TMainForm::FormCreate() {
  // TStartUpWindow is a private base, so this conversion of the window is possible only inside the
  // class.
  TStartUpSequence(Parts.Settings, Parts.Keys, Parts.Languages, Parts.Dialogs).Run(*this);
  ShowMapKindButton();
}

void TMainForm::SetLoginValues(const std::string& nick, const std::string& password) {
  // The file names keep the nick of the start-up (SetStartValues).
  Nick = nick;
  Password = password;
}

// The button and the menu item are two ways to the same command and are switched together.
void TMainForm::SetLoginControlsEnabled(bool enabled) {
  ControlPanel->SetLoginEnabled(enabled);
  Menu.LoginItem->setEnabled(enabled);
}

void TMainForm::ApplyGridColours() {
  const TColorRef back = Profile.BackColor;
  QPalette palette = MapGrid->viewport()->palette();
  palette.setColor(QPalette::Window, QColor(RedOf(back), GreenOf(back), BlueOf(back)));
  MapGrid->viewport()->setPalette(palette);
  RepaintGrid();
}

void TMainForm::RepaintGrid() {
  MapGrid->viewport()->update();
}

void TMainForm::ShowPositionDisplay() {
  ControlPanel->ShowPosition();
}

void TMainForm::ShowHistory() {
  const std::optional<TStepName> undo = Model.UndoName();
  const std::optional<TStepName> redo = Model.RedoName();
  // The main menu and the pop-up menu each have an item for the step, and both are kept alike.
  // With nothing to undo the caption function gets an empty optional and the items are disabled.
  for (QAction* item : {Menu.UndoItem, Menu.UndoPopupItem}) {
    item->setText(UndoCaption(undo));
    item->setEnabled(undo.has_value());
  }
  for (QAction* item : {Menu.RedoItem, Menu.RedoPopupItem}) {
    item->setText(RedoCaption(redo));
    item->setEnabled(redo.has_value());
  }
}

// No view is refreshed here: the grid follows the model, and HistoryChanged brings ShowHistory.
void TMainForm::UndoItemClick() {
  Model.Undo();
}

void TMainForm::RedoItemClick() {
  Model.Redo();
}

void TMainForm::ShowKnownPercent() {
  StatusPanels[0]->setText(QString::fromStdString(KnownPercentText(Model.Store().KnownPercent())));
}

void TMainForm::ApplyPageUpdate(const TPageUpdateResult& result) {
  // A page that was not processed changes nothing, and the stamina timer goes on with its current
  // period.
  if (!result.Ran)
    return;
  RouteUnit->PageRead(Model.Store().InMaze != 0);
  if (result.ShownLevelChanged)
    ControlPanel->ShowLevel(Model.Store().ShownLevel);
  if (result.StaminaPanel) {
    StatusPanels[1]->setText(QString::fromStdString(StaminaPanelText(*result.StaminaPanel)));
    StaminaTimerObject.start();  // the first raise comes a full period after the page
  }
  ShareCellsOf(result);
  if (result.Scroll)
    MapGrid->FollowView(*result.Scroll);
  StatusFeedback->PageRead(result.WallsContradictMap, ActiveMapName());
  // The error comes last, so that everything the page did change is already on show when the
  // message appears.
  if (result.Error) {
    Parts.Dialogs.Message(QGuiApplication::applicationDisplayName(),
                          QString::fromStdString(result.Error->Message), TUserDialogs::diError);
  }
}

void TMainForm::ReadGamePage(TPageUpdateInput input) {
  // The view is taken at the moment of reading and replaces whatever the caller put in Grid, so
  // that the scroll is worked out from what the user sees now. The input is a copy, and the
  // caller's own is not touched.
  input.Grid = MapGrid->View();
  // The batch lasts to the end of the function, so it spans both the change of the maps and the
  // showing of the result.
  const TMapModel::TBatch onePicture(Model);
  ApplyPageUpdate(PageUpdate(Model, Pages, input));
}

QString TMainForm::ActiveMapName() const {
  return SettingsPage->SelectedMapName(Model.Store().MapKind);
}

void TMainForm::LangComboChange() {
  // The namespace must be written out: inside the class the bare name finds this member function,
  // which takes no arguments.
  kronvel::LangComboChange(Parts.Settings, Parts.Languages, SettingsPage->LanguageName());
}

void TMainForm::ShowStamina() {
  StatusPanels[1]->setText(QString::fromStdString(StaminaPanelText(Model.Store().Stamina)));
}

void TMainForm::StaminaTimerTimer() {
  // The tick reports the panel and the sound separately, so either can happen without the other.
  const TStaminaTick tick = StaminaTimerTick(Model);
  if (tick.PanelChanged)
    StatusPanels[1]->setText(QString::fromStdString(StaminaPanelText(tick.PanelStamina)));
  if (tick.PlaySound)
    Parts.Sounds.PlayStaminaFull();
}

void TMainForm::RefreshLootList() {
  LootTab->RefreshLootList(Pages.GettingLut);
}

void TMainForm::ClearLutButtonClick() {
  // The tally is emptied before the list is rebuilt, because the list is filled from it.
  ClearCollectedLoot(Pages.GettingLut);
  RefreshLootList();
}

void TMainForm::ApplyStayOnTop(bool onTop) {
  // Changing this flag makes Qt hide the window, so nothing is done when the flag already has the
  // wanted value.
  if (windowFlags().testFlag(Qt::WindowStaysOnTopHint) != onTop) {
    // Read before the change, since afterwards the window counts as hidden. A window that was not
    // on show, as during start-up, is not brought up by this.
    const bool shown = isVisible();
    setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (shown)
      show();
  }
}

void TMainForm::StayOnTopCheckBoxClick() {
  ApplyStayOnTop(SettingsPage->StayOnTop());
  Remember(setting::StayOnTopCheckBox, SettingsPage->StayOnTop());
}

void TMainForm::LoadImagesCheckBoxClick(bool checked) {
  Parts.Browser.LoadImages(checked);
  Remember(setting::LoadImagesCheckBox, checked);
}

void TMainForm::Remember(const TBoolKey& key, bool value) {
  Parts.Settings.Write(key, value);
}

void TMainForm::Remember(const TIntegerKey& key, int value) {
  Parts.Settings.Write(key, value);
}

void TMainForm::HelpItemClick() {
  // The manual ships beside the program, or in the installed data folder.
  const QString program = QCoreApplication::applicationDirPath();
  const QString page = QLatin1Char('/') + HelpPageOfLanguage();
  // The order is the order of preference: the first file that exists wins, so a page beside the
  // program is chosen before an installed one.
  QStringList candidates{program + page, program + QStringLiteral("/../share/kronvel") + page};
  // An empty folder would leave only a slash and the page name, a file in the root directory, so
  // it adds no candidate.
  if (!QStringLiteral(KRONVEL_DATA_DIR).isEmpty())
    candidates.append(QStringLiteral(KRONVEL_DATA_DIR) + page);
  candidates.append(QStringLiteral(KRONVEL_SHARE_DIR) + page);
  const auto found = std::find_if(candidates.begin(), candidates.end(),
                                  [](const QString& file) { return QFileInfo::exists(file); });
  QString failure;
  if (found == candidates.end()) {
    // The share folder is added without a condition, so the list has a last entry to name in the
    // message.
    failure = LangQ("MainForm.HelpMissing", "Справка не установлена: нет файла %1")
                  .arg(candidates.back());
  } else {
    // Some candidates contain "/../"; the absolute path gives the file URL a full path whatever
    // the current directory is.
    const QString file = QFileInfo(*found).absoluteFilePath();
    if (!OpenWithDesktop(QUrl::fromLocalFile(file)))
      failure = LangQ("MainForm.HelpNoOpener",
                      "Справку %1 нечем открыть: не установлена программа xdg-open "
                      "(пакет xdg-utils)")
                    .arg(file);
  }
  // Both failures, no page and no opener, end in this one message; the text stays empty when the
  // page was handed to the desktop.
  if (!failure.isEmpty())
    Parts.Dialogs.Message(QGuiApplication::applicationDisplayName(), failure,
                          TUserDialogs::diError);
}

void TMainForm::AboutItemClick() {
  Parts.Windows.AboutBox();
}

}  // namespace kronvel
