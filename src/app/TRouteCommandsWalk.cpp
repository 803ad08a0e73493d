// The main window's walks for the player: along the found route, to the
// nearest cell with an unknown side, and over the whole shown level. The
// walk driver decides and keeps the clock; the window sends each step as the
// arrow keys do and says in the status bar how far the walk got and why it
// stopped.
#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <algorithm>
#include <optional>

#include "app/DoorNames.h"
#include "app/QtLangText.h"
#include "app/RouteTexts.h"
#include "app/TControlPanel.h"
#include "app/TRouteCommands.h"
#include "app/TRouteWalkDriver.h"
#include "app/TSettings.h"
#include "app/TStatusFeedback.h"
#include "browser/TGameLink.h"
#include "route/NoRouteReason.h"

namespace kronvel {
namespace {

// A row pairs a stop reason with the language key and text handed to LangQ. Plain pointers keep
// the table constexpr, so the wording is looked up when a walk stops, not at startup.
struct TStopText {
  TWalkStop Stop;
  const char* Key;
  const char* Designed;
};

constexpr TStopText kStopTexts[] = {
    {wsPositionDiffers, "MainForm.WalkStopPosition", "Остановка: игрок не там, где ожидался"},
    {wsFight, "MainForm.WalkStopFight", "Остановка: начался бой"},
    {wsWall, "MainForm.WalkStopWall", "Остановка: впереди стена"},
    {wsDoorRefused, "MainForm.WalkStopDoor",
     "Остановка: впереди дверь, не отмеченная в «Проходить через»"},
    {wsTrap, "MainForm.WalkStopTrap", "Остановка: впереди ловушка"},
    {wsNotMazePage, "MainForm.WalkStopNotMaze", "Остановка: страница не из лабиринта"},
    {wsOtherLevel, "MainForm.WalkStopLevel", "Остановка: маршрут на другом уровне"},
    {wsNoPage, "MainForm.WalkStopNoPage", "Остановка: страница игры не пришла вовремя"},
    {wsRouteEnded, "MainForm.WalkStopEnded", "Маршрут пройден"},
    {wsUserStopped, "MainForm.WalkStopUser", "Остановлено игроком"},
    {wsLootOrMob, "MainForm.WalkStopLootOrMob", "Остановка: в клетке лут или моб"},
    {wsNoRoute, "MainForm.WalkStopNoRoute", "Нет маршрута, по которому идти"},
    {wsStairLevel, "MainForm.WalkStopStairLevel",
     "Остановка: после лестницы страница показала не тот уровень"},
};

// A reason without a row, such as wsNone, gives an empty string, and EndWalk then shows an empty
// message. A new TWalkStop value needs its own row to be explained to the player.
QString StopText(TWalkStop stop) {
  for (const TStopText& text : kStopTexts) {
    if (text.Stop == stop)
      return LangQ(text.Key, text.Designed);
  }
  return {};
}

}  // namespace

// Until this has run, Walk and WalkStopHint are null, and RouteWalk, StartWalk and EndWalk use
// them without a test, so it must come before any of those.
void TRouteCommands::ConnectWalk() {
  WalkStopHint = new QLabel;
  WalkStopHint->setObjectName(QStringLiteral("WalkStopHint"));
  // The status bar becomes the label's parent and owner here. As a permanent widget it stays
  // visible beside the step messages; hiding it at once keeps it from appearing with the window
  // before a walk begins.
  statusBar()->addPermanentWidget(WalkStopHint);
  WalkStopHint->hide();
  Walk = std::make_unique<TRouteWalkDriver>(
      Model.Store(), [this](const TMoveOutcome& move) { SendWalkStep(move); });
  // The driver emits this just before it sends the step. Step 3 of 12 on one level reads "Шаг 3 из
  // 12"; a stair from level 1 to level 2 adds "уровень 1 → 2".
  connect(Walk.get(), &TRouteWalkDriver::StepSent, this,
          [this](int step, int total, int fromLevel, int toLevel) {
            const QString count =
                fromLevel == toLevel
                    ? LangQ("MainForm.WalkStep", "Шаг %1 из %2").arg(step).arg(total)
                    : LangQ("MainForm.WalkStairStep", "Шаг %1 из %2, уровень %3 %4 %5")
                          .arg(step)
                          .arg(total)
                          .arg(fromLevel)
                          .arg(QChar(0x2192))
                          .arg(toLevel);
            statusBar()->showMessage(WalkNote.isEmpty() ? count
                                                        : count + QStringLiteral(". ") + WalkNote);
          });
  connect(Walk.get(), &TRouteWalkDriver::Stopped, this, &TRouteCommands::WalkStopped);
  connect(Menu.WalkRouteItem, &QAction::triggered, this, &TRouteCommands::WalkRouteClick);
  connect(Menu.WalkRoutePopupItem, &QAction::triggered, this, &TRouteCommands::WalkRouteClick);
  connect(ControlPanel, &TControlPanel::WalkClicked, this, &TRouteCommands::WalkRouteClick);
  // The lambdas drop the checked flag that triggered carries; connected directly, that flag would
  // arrive as wholeLevel.
  connect(Menu.ExploreItem, &QAction::triggered, this, [this] { ExploreClick(false); });
  connect(Menu.ExploreLevelItem, &QAction::triggered, this, [this] { ExploreClick(true); });
  connect(Menu.ToExitItem, &QAction::triggered, this, &TRouteCommands::ToExitClick);
  connect(Menu.ExploreLabyrinthItem, &QAction::triggered, this,
          &TRouteCommands::ExploreLabyrinthClick);
  ConnectWalkOptions();
}

// The walk options are kept in data.ini as they change.
void TRouteCommands::ConnectWalkOptions() {
  const TIniFile& file = Parts.Settings.File();
  // The saved state is set before the connection is made, so restoring it does not write the
  // setting back.
  Menu.StopOnNewLootItem->setChecked(ReadSetting(file, setting::StopOnNewLootItem));
  connect(Menu.StopOnNewLootItem, &QAction::toggled, this,
          [this](bool checked) { Remember(setting::StopOnNewLootItem, checked); });
  // Each route option shows one state in both menus: the grid's item tells.
  const auto option = [this, &file](QAction* item, const TBoolKey& key) {
    item->setChecked(ReadSetting(file, key));
    // The handler keeps a reference to key, not a copy, so the key passed in must outlive the
    // connection: a constant, not a temporary.
    connect(item, &QAction::toggled, this, [this, item, &key](bool checked) {
      Remember(key, checked);
      // The ampersand in an action's text marks its shortcut letter and would look odd in a status
      // message.
      const QString caption = item->text().remove(QLatin1Char('&'));
      statusBar()->showMessage(checked ? LangQ("MainForm.OptionOn", "%1: включено").arg(caption)
                                       : LangQ("MainForm.OptionOff", "%1: выключено").arg(caption),
                               TStatusFeedback::kShownMs);
    });
  };
  option(Menu.SkipOblomItem, setting::SkipOblomItem);
  option(Menu.SkipDoorItem, setting::SkipDoorItem);
}

TRouteWalkDriver& TRouteCommands::RouteWalk() {
  return *Walk;
}

// Called by the driver for each step. The model takes the new position first, so whatever
// RunMoveActions reaches works with the cell being entered. A move without a position tells the
// map server nothing; one with a position must have coordinates that fit in eight bits.
void TRouteCommands::SendWalkStep(const TMoveOutcome& move) {
  ApplyPosition(Model, move);
  RunMoveActions(move, Parts.Game.FindMoveFrame());
  if (move.Position) {
    Parts.MapServer.OwnPlayerMoved(static_cast<std::uint8_t>(move.Position->PlayerX),
                                   static_cast<std::uint8_t>(move.Position->PlayerY));
  }
}

// Everything the walk reports with has to be ready before Walk->Start: the driver decides the
// first step inside that call and may stop at once, which runs EndWalk and hides the hint. Shown
// afterwards, the hint would stay up with no walk under way.
void TRouteCommands::StartWalk(bool exploring) {
  TWalkOptions options;
  options.Doors = KeyOptions().Doors;
  options.AvoidTraps = Menu.SkipOblomItem->isChecked();
  options.StopOnLootOrMob = exploring && Menu.StopOnNewLootItem->isChecked();
  const TIniFile& file = Parts.Settings.File();
  // In the language of the moment.
  WalkStopHint->setText(LangQ("MainForm.WalkStopHint", "Esc — остановить"));
  WalkStopHint->show();
  // A route across levels takes precedence over the one-level track, so code that wants
  // Finder.Track walked must clear LevelTrack first.
  if (!LevelTrack.Points.empty()) {
    Walk->Start(LevelTrack, options, ReadSetting(file, setting::WalkPause),
                ReadSetting(file, setting::WalkPageTimeLimit));
    return;
  }
  Walk->Start(Finder.Track, options, ReadSetting(file, setting::WalkPause),
              ReadSetting(file, setting::WalkPageTimeLimit));
}

// The route search with doors ignored passes every door, a step only the
// checked ones: a door on the route the walk will stop at is said beside
// every step count, from the first step on.
void TRouteCommands::WalkRouteClick() {
  if (Walk->Walking())
    return;
  ExploringLevel = false;
  WalkNote.clear();
  // The position matters only when there is a route to walk. With both tracks empty the check is
  // skipped and the driver is started anyway, so that the stop reason comes from it.
  if ((!Finder.Track.Points.empty() || !LevelTrack.Points.empty()) && !PlayerOnMap()) {
    EndWalk(PositionUnknownText());
    return;
  }
  const std::optional<TRouteDoorAhead> door =
      FirstRefusedDoor(Finder.Track, Model.Store(), KeyOptions().Doors);
  if (door) {
    // Both strings go into one arg call, so a percent sign in the door's name cannot be taken for
    // a placeholder. A door met when leaving X 4, Y 7 is named as cell 4x7.
    WalkNote =
        LangQ("MainForm.WalkDoorAhead",
              "Маршрут прервётся в клетке %1: %2 не отмечена в «Проходить через»")
            .arg(QStringLiteral("%1x%2").arg(door->From.X).arg(door->From.Y), DoorName(door->Door));
  }
  StartWalk(false);
}

// Serves the menu actions and, with wholeLevel true, each later leg started from WalkStopped.
// Whole-level exploring is thus a chain of short walks, each to the nearest cell with an unknown
// side, which ends when the search finds none or a walk stops for another reason than its route's
// end.
void TRouteCommands::ExploreClick(bool wholeLevel) {
  if (Walk->Walking())
    return;
  ExploringLabyrinth = false;
  ExploringLevel = wholeLevel;
  WalkNote.clear();
  if (!PlayerOnMap()) {
    EndWalk(PositionUnknownText());
    return;
  }
  // A route across levels left from an earlier command would be walked by StartWalk instead of the
  // track found below.
  LevelTrack.Clear();
  const TMapStore& store = Model.Store();
  Finder.TrackLevel = store.MapKind == mkForest ? 0 : store.ShownLevel;
  const TDoorOptions doors = KeyOptions().Doors;
  // The two options have opposite senses: SkipDoorItem checked lets the search pass doors, while
  // SkipOblomItem checked keeps it off traps, hence the negation.
  const TFindResult found = Finder.FindNearestUnknown(
      store, {store.PlayerX, store.PlayerY}, Menu.SkipDoorItem->isChecked(),
      !Menu.SkipOblomItem->isChecked(), Finder.Track, &doors);
  ShowRoute();
  if (!found.Found) {
    // Say what would find a cell to explore, as the "no route" box does.
    const TExploreQuestion question{{store.PlayerX, store.PlayerY},
                                    Finder.TrackLevel,
                                    Menu.SkipOblomItem->isChecked(),
                                    Menu.SkipDoorItem->isChecked(),
                                    doors};
    const TNothingToExploreReason reason = ExplainNothingToExplore(ReasonFinder, store, question);
    EndWalk(QString::fromStdString(NothingToExploreMessage(reason)));
    return;
  }
  StartWalk(true);
}

// Only a route walked to its end continues an exploring. A fight, a wall or the player's stop
// falls through to EndWalk, which clears both flags so that no further leg follows.
void TRouteCommands::WalkStopped(TWalkStop reason) {
  if (ExploringLabyrinth && reason == wsRouteEnded) {
    const int pause = std::max(TRouteWalkDriver::kMinimumPause,
                               ReadSetting(Parts.Settings.File(), setting::WalkPause));
    // The flag is tested again when the timer fires, because a stop or a fight during the pause
    // clears it but does not cancel the timer.
    QTimer::singleShot(pause, this, [this] {
      if (ExploringLabyrinth)
        ExploreLabyrinthLeg();
    });
    return;
  }
  if (ExploringLevel && reason == wsRouteEnded) {
    // The next leg keeps the pause after the page of the last step.
    const int pause = std::max(TRouteWalkDriver::kMinimumPause,
                               ReadSetting(Parts.Settings.File(), setting::WalkPause));
    QTimer::singleShot(pause, this, [this] {
      if (ExploringLevel)
        ExploreClick(true);
    });
    return;
  }
  EndWalk(StopText(reason));
}

// The flags stay set between legs, when the driver itself is idle, so this can be true while
// Walking() is false.
bool TRouteCommands::WalkGoesOn() const {
  return (Walk && Walk->Walking()) || ExploringLevel || ExploringLabyrinth;
}

// The common end of walks and explorings, also used for refusals before a walk has started.
// Clearing the flags here is what makes a pending leg timer do nothing.
void TRouteCommands::EndWalk(const QString& text) {
  ExploringLevel = false;
  ExploringLabyrinth = false;
  WalkNote.clear();
  WalkStopHint->hide();
  statusBar()->showMessage(text);
}

// Between two legs of an exploring no step is under way: the stop ends the
// exploring there, before the next leg is searched.
void TRouteCommands::StopWalkByUser() {
  // With a step under way the stop goes through the driver, whose Stopped signal leads back to
  // EndWalk.
  if (Walk && Walk->Walking()) {
    Walk->UserStop();
  } else if (ExploringLevel || ExploringLabyrinth) {
    EndWalk(StopText(wsUserStopped));
  }
}

void TRouteCommands::CombatFrameCompleted() {
  // The same split as for the player's stop: the driver is told during a walk, while between legs
  // the exploring is ended directly.
  if (Walk && Walk->Walking()) {
    Walk->FightStarted();
  } else if (ExploringLevel || ExploringLabyrinth) {
    EndWalk(StopText(wsFight));
  }
}

}  // namespace kronvel
