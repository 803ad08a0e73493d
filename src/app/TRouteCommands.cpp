// The route commands: the ends set from the map's pop-up menu, the search
// of F7 and why it found nothing, the route's picture on the map, the route
// copied as text, and the route to a marker.
#include "app/TRouteCommands.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QSpinBox>
#include <QStatusBar>

#include "app/QtLangText.h"
#include "app/RouteTexts.h"
#include "app/TControlPanel.h"
#include "app/TMarkersTab.h"
#include "app/TStatusFeedback.h"
#include "app/TUserDialogs.h"
#include "route/NoRouteReason.h"
#include "view/MapRepaint.h"
#include "view/TMapGrid.h"

namespace kronvel {

TRouteCommands::TRouteCommands(TMapModel& model, const TMainMenus& menu,
                               const TMainFormParts& parts, TRouteWindow window, QObject* parent)
    : QObject(parent),
      Model(model),
      Menu(menu),
      Parts(parts),
      MapGrid(&window.Grid),
      ControlPanel(&window.ControlPanel),
      StatusBar(&window.StatusBar),
      KeyOptions(std::move(window.KeyOptions)),
      PointedCell(std::move(window.PointedCell)),
      RunMoveActions(std::move(window.RunMoveActions)) {
  MapGrid->Scene().Route = &RoutePicture;
  const auto on = [this](QAction* action, void (TRouteCommands::*handler)()) {
    connect(action, &QAction::triggered, this, handler);
  };
  on(Menu.FindMainItem, &TRouteCommands::FindItemClick);
  on(Menu.FindItem, &TRouteCommands::FindItemClick);
  on(Menu.ClearMainItem, &TRouteCommands::ClearRouteClick);
  on(Menu.ClearItem, &TRouteCommands::ClearRouteClick);
  on(Menu.BreakMainItem, &TRouteCommands::BreakFindItemClick);
  on(Menu.BreakFindItem, &TRouteCommands::BreakFindItemClick);
  on(Menu.SetStartItem, &TRouteCommands::SetStartItemClick);
  on(Menu.SetFinishItem, &TRouteCommands::SetFinishItemClick);
  on(Menu.GetTrackItem, &TRouteCommands::GetTrackItemClick);
  ConnectWalk();
  connect(&Model, &TMapModel::Changed, this, &TRouteCommands::ShowRouteChange);
}

TRouteCommands::~TRouteCommands() = default;

void TRouteCommands::RepaintGrid() {
  MapGrid->viewport()->update();
}

void TRouteCommands::PageRead(bool mazePage) {
  if (Walk && Walk->Walking())
    Walk->PageRead(mazePage);
}

void TRouteCommands::ShownLevelChanged() {
  if (!LevelTrack.Points.empty())
    ShowRoute();
}

QString TRouteCommands::PositionUnknownText() {
  return LangQ("MainForm.PositionUnknown", "Позиция неизвестна: обновите страницу игры");
}

void TRouteCommands::ShowRoute() {
  const TRouteEnds& ends = Model.RouteEnds();
  Finder.StartCell = {ends.StartX, ends.StartY};
  Finder.FinishCell = {ends.FinishX, ends.FinishY};
  RoutePicture.StartX = Finder.StartCell.X;
  RoutePicture.StartY = Finder.StartCell.Y;
  RoutePicture.FinishX = Finder.FinishCell.X;
  RoutePicture.FinishY = Finder.FinishCell.Y;
  RoutePicture.TrackLevel = Finder.TrackLevel;
  RoutePicture.Track.clear();
  RoutePicture.Stairs.clear();
  if (!LevelTrack.Points.empty()) {
    ShowLevelRoute();
    RepaintGrid();
    return;
  }
  ControlPanel->ShowRouteLevels({}, {});
  for (const TTrackPoint& point : Finder.Track.Points) {
    RoutePicture.Track.push_back({point.X, point.Y});
  }
  RepaintGrid();
}

void TRouteCommands::SetStartItemClick() {
  const QPoint cell = PointedCell();
  Model.Apply(TRouteEndSet{reStart, cell.x(), cell.y()});
}

// A new finish is walked to from where the player stands: the start set
// before would be where the last walk began.
void TRouteCommands::SetFinishItemClick() {
  const QPoint cell = PointedCell();
  if (SetFinishOnOtherLevel(cell.x(), cell.y()))
    return;
  LevelTrack.Clear();
  if (PlayerOnMap())
    SetRouteStartToPlayer();
  Model.Apply(TRouteEndSet{reFinish, cell.x(), cell.y()});
}

bool TRouteCommands::PlayerOnMap() const {
  const TMapStore& store = Model.Store();
  return IsMapCell(store.MapKind, store.PlayerX, store.PlayerY);
}

void TRouteCommands::SetRouteStartToPlayer() {
  const TMapStore& store = Model.Store();
  const TRouteEnds& ends = Model.RouteEnds();
  if (ends.StartX != store.PlayerX || ends.StartY != store.PlayerY)
    Model.Apply(TRouteEndSet{reStart, store.PlayerX, store.PlayerY});
}

void TRouteCommands::FindItemClick() {
  LevelTrack.Clear();
  Finder.AvoidTraps = Menu.SkipOblomItem->isChecked();
  Finder.IgnoreDoors = Menu.SkipDoorItem->isChecked();
  // The search runs to its end before the window handles anything else: a
  // page or a server cell that arrives meanwhile waits for it.
  const TFindResult result = Finder.Search(Model.Store());
  ShowRoute();
  if (result.ShowNotFound) {
    // The box says what would have found a route.
    const TRouteQuestion question{Finder.StartCell, Finder.FinishCell, Finder.TrackLevel,
                                  Finder.AvoidTraps, Finder.IgnoreDoors};
    const TNoRouteReason reason = ExplainNoRoute(ReasonFinder, Model.Store(), question);
    const std::string text = reason == nrFound ? RouteNotFoundText() : NoRouteMessage(reason);
    Parts.Dialogs.Message(QGuiApplication::applicationDisplayName(), QString::fromStdString(text),
                          TUserDialogs::diPlain);
  }
}

void TRouteCommands::ClearRouteClick() {
  // Unset ends still take a found route away.
  if (!Model.Apply(TRouteCleared{}).Changed) {
    Finder.Track.Clear();
    ShowRoute();
  }
}

void TRouteCommands::BreakFindItemClick() {
  // A search ends before the window takes the next command.
  statusBar()->showMessage(
      LangQ("MainForm.SearchAlreadyFinished", "Поиск уже закончен: прерывать нечего"),
      TStatusFeedback::kShownMs);
}

void TRouteCommands::GetTrackItemClick() {
  QGuiApplication::clipboard()->setText(QString::fromStdString(Finder.CopyRouteText()));
}

void TRouteCommands::ShowRouteChange(const TChangeSet& change) {
  const TRouteRedraw redraw = RouteRedrawOf(change);
  if (redraw == rdCleared) {
    Finder.Track.Clear();
    LevelTrack.Clear();
  }
  if (redraw != rdNone)
    ShowRoute();
}

void TRouteCommands::RouteToMarker(const TMarkerRow& row) {
  const TMapStore& store = Model.Store();
  // From the player's cell; while the position is unknown, from the start
  // set before. A marker of another level is reached across the levels.
  const bool known = PlayerOnMap();
  if (known && store.MapKind != mkForest && store.PlayerLevel != row.Level) {
    SetRouteStartToPlayer();
    Model.Apply(TRouteEndSet{reFinish, row.X, row.Y});
    FindLevelRoute({row.Level, row.X, row.Y}, false);
    return;
  }
  if (known)
    SetRouteStartToPlayer();
  Model.Apply(TRouteEndSet{reFinish, row.X, row.Y});
  FindItemClick();
}

}  // namespace kronvel
