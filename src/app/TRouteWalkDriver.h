#pragma once

#include <QObject>
#include <QTimer>
#include <functional>

#include "map/TMapStore.h"
#include "route/RouteWalker.h"

namespace kronvel {

// Walks a route for the player, one step at a time: each step is sent only
// after the page of the one before was read and put the player on the cell
// it predicted, and only after a pause, so that the game is never hammered.
// What to do is decided by the route walker; the driver keeps the clock.
class TRouteWalkDriver : public QObject {
  Q_OBJECT

 public:
  static constexpr int kMinimumPause = 200;  // milliseconds

  // sendStep carries a step out: the predicted position into the maps and
  // the step's script to the game, as the arrow keys do.
  TRouteWalkDriver(const TMapStore& store, std::function<void(const TMoveOutcome&)> sendStep,
                   QObject* parent = nullptr);

  // Starts a walk along route (finish first). The pause is raised to the
  // minimum; the time limit counts from each step to its page.
  void Start(const TTrackArray& route, const TWalkOptions& options, int pauseMs, int timeLimitMs);
  // A route across levels: its stair steps wait for the page of the new level.
  void Start(const TLevelRoute& route, const TWalkOptions& options, int pauseMs, int timeLimitMs);
  bool Walking() const { return Active; }

  // What the window reports while a walk goes on.
  void PageRead(bool mazePage);
  void FightStarted();
  void UserStop();

 signals:
  // fromLevel and toLevel differ on a stair step.
  void StepSent(int step, int total, int fromLevel, int toLevel);
  void Stopped(kronvel::TWalkStop reason);

 private:
  void Decide(TWalkEvent event);
  void Finish(TWalkStop reason);

  const TMapStore& Store;
  std::function<void(const TMoveOutcome&)> SendStep;
  TLevelRoute Route;
  TWalkOptions Options;
  bool Active = false;
  bool AwaitingPage = false;
  bool LastPageMaze = true;
  int StepsDone = 0;
  TSeenTexts Seen;  // the texts the map held for the cell the last step went to
  QTimer PauseTimer;
  QTimer PageTimer;
};

}  // namespace kronvel
