/*
 * Runs a walk one step at a time, with DecideLevelWalkStep choosing each move or the reason to
 * stop. A sent step starts the page timer; the game page that answers it is counted and checked in
 * PageRead, then the pause timer leads to the next step. Every stop passes through Finish, which
 * ends the walk and reports the reason.
 */
#include "app/TRouteWalkDriver.h"

#include <algorithm>
#include <utility>

namespace kronvel {

TRouteWalkDriver::TRouteWalkDriver(const TMapStore& store,
                                   std::function<void(const TMoveOutcome&)> sendStep,
                                   QObject* parent)
    : QObject(parent), Store(store), SendStep(std::move(sendStep)) {
  PauseTimer.setSingleShot(true);
  PageTimer.setSingleShot(true);
  connect(&PauseTimer, &QTimer::timeout, this, [this] { Decide(wePageRead); });
  connect(&PageTimer, &QTimer::timeout, this, [this] {
    if (AwaitingPage)
      Decide(weTimeout);
  });
}

void TRouteWalkDriver::Start(const TTrackArray& route, const TWalkOptions& options, int pauseMs,
                             int timeLimitMs) {
  Start(LevelRouteOf(route), options, pauseMs, timeLimitMs);
}

void TRouteWalkDriver::Start(const TLevelRoute& route, const TWalkOptions& options, int pauseMs,
                             int timeLimitMs) {
  Route = route;
  Options = options;
  StepsDone = 0;
  AwaitingPage = false;
  // No page has been read yet, so the first decision must not see a leftover non-maze page.
  LastPageMaze = true;
  Active = true;
  // A pause of 0 becomes kMinimumPause and a time limit of 0 becomes 1 ms.
  PauseTimer.setInterval(std::max(kMinimumPause, pauseMs));
  PageTimer.setInterval(std::max(1, timeLimitMs));
  Decide(weStart);
}

void TRouteWalkDriver::PageRead(bool mazePage) {
  // Pages that answer no step are ignored, so reloading one does not advance the count.
  if (!Active || !AwaitingPage)
    return;
  AwaitingPage = false;
  PageTimer.stop();
  ++StepsDone;
  LastPageMaze = mazePage;
  // The page is checked at once; the next step waits for the pause.
  TWalkInput input{wePageRead, mazePage, StepsDone, Options, Seen};
  // Only the stop is used here; Decide asks again after the pause, when the map may have changed.
  const TWalkDecision decision = DecideLevelWalkStep(Route, Store, input);
  if (decision.Stop != wsNone) {
    Finish(decision.Stop);
    return;
  }
  PauseTimer.start();
}

void TRouteWalkDriver::FightStarted() {
  if (Active)
    Decide(weFight);
}

void TRouteWalkDriver::UserStop() {
  if (Active)
    Decide(weUserStop);
}

void TRouteWalkDriver::Decide(TWalkEvent event) {
  if (!Active)
    return;
  TWalkInput input{event, LastPageMaze, StepsDone, Options, Seen};
  const TWalkDecision decision = DecideLevelWalkStep(Route, Store, input);
  if (decision.Stop != wsNone) {
    Finish(decision.Stop);
    return;
  }
  // The page of the step will write the cell's texts: what was there
  // before tells news from what was seen on an earlier pass.
  Seen = decision.Stair == ssNone ? SeenTextsAt(Store, decision.ExpectedX, decision.ExpectedY)
                                  : TSeenTexts{};
  // Set before SendStep, or a page arriving during that call would be ignored.
  AwaitingPage = true;
  PageTimer.start();
  emit StepSent(decision.Step, decision.Total, decision.FromLevel, decision.ToLevel);
  SendStep(decision.Move);
}

void TRouteWalkDriver::Finish(TWalkStop reason) {
  // The state is settled before the signal, so a handler may start a new walk without it being
  // undone here.
  Active = false;
  AwaitingPage = false;
  PauseTimer.stop();
  PageTimer.stop();
  emit Stopped(reason);
}

}  // namespace kronvel
