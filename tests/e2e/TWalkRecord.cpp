/*
 * Snapshots the store, the status bar and the game's own position as the walk driver sends a step
 * or stops, then compares the snapshots with the route. A record has to exist before StartWalkTo,
 * because signals emitted earlier are not caught. After WaitForStop, StepsConfirmed checks the
 * moments in Sent and StoppedOn the one in AtStop.
 */
#include "TWalkRecord.h"

#include <QAction>
#include <QStatusBar>
#include <string>
#include <utility>

#include "WaitFor.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"

namespace kronvel::test {
namespace {

std::string PlaceText(int x, int y) {
  return std::to_string(x) + "," + std::to_string(y);
}

// Whether the moment has the player on the point, in the store and the game.
testing::AssertionResult StandsOn(const TWalkRecord::TMoment& moment, const TTrackPoint& point) {
  // A moment keeps no level of the store's, so the level is compared on the game's side below.
  if (moment.PositionKnown != 1 || moment.StoredX != point.X || moment.StoredY != point.Y) {
    return testing::AssertionFailure()
           << "the store has " << PlaceText(moment.StoredX, moment.StoredY) << " (known "
           << moment.PositionKnown << "), not " << PlaceText(point.X, point.Y);
  }
  if (!moment.Truth || moment.Truth->X != point.X || moment.Truth->Y != point.Y ||
      moment.Truth->Level != point.Level) {
    return testing::AssertionFailure()
           << "the game has "
           << (moment.Truth ? PlaceText(moment.Truth->X, moment.Truth->Y) : "nothing") << ", not "
           << PlaceText(point.X, point.Y);
  }
  return testing::AssertionSuccess();
}

// The route point `step` steps from its start (the route is finish first).
const TTrackPoint& PointAfter(const TTrackArray& route, int step) {
  // With 5 points, step 0 is index 4 (the start) and step 4 is index 0 (the finish). A larger step
  // would wrap the unsigned index.
  return route.Points[route.Points.size() - 1 - static_cast<std::size_t>(step)];
}

}  // namespace

// The handlers capture this; Context is their receiver, so its destruction disconnects them.
TWalkRecord::TWalkRecord(TMainForm& form, TTruth truth) : Form(form), Truth(std::move(truth)) {
  // Connected after the window's own handlers: the status bar already shows
  // what the window says about the step or the stop.
  QObject::connect(&Form.Routes().RouteWalk(), &TRouteWalkDriver::StepSent, &Context,
                   [this](int step, int total) { Sent.push_back(Now(step, total)); });
  QObject::connect(&Form.Routes().RouteWalk(), &TRouteWalkDriver::Stopped, &Context,
                   [this](TWalkStop reason) {
                     Stop = reason;
                     AtStop = Now(0, 0);
                   });
}

TWalkRecord::TMoment TWalkRecord::Now(int step, int total) const {
  const TMapStore& store = Form.Store();
  return {
      step,          total,  Form.statusBar()->currentMessage(), store.PositionKnown, store.PlayerX,
      store.PlayerY, Truth()};
}

bool TWalkRecord::WaitForStop() {
  // Stop is never cleared here, so a record serves one walk: during a second, this condition would
  // already hold.
  return WaitFor([this] { return Stop.has_value(); }, 240000);
}

testing::AssertionResult TWalkRecord::StepsConfirmed(const TTrackArray& route, int steps) const {
  if (static_cast<int>(Sent.size()) != steps)
    return testing::AssertionFailure() << Sent.size() << " steps sent, not " << steps;
  // A route of 5 points has 4 steps, so the first status reads "Шаг 1 из 4".
  const int total = route.Count - 1;
  for (int i = 0; i < steps; ++i) {
    const TMoment& moment = Sent[static_cast<std::size_t>(i)];
    const QString status = QStringLiteral("Шаг %1 из %2").arg(i + 1).arg(total);
    if (moment.Step != i + 1 || moment.Total != total || moment.Status != status) {
      return testing::AssertionFailure()
             << "step " << i + 1 << ": sent as " << moment.Step << " of " << moment.Total
             << ", the status bar said \"" << moment.Status.toStdString() << "\"";
    }
    // The moment precedes the move: step i + 1 leaves from point i.
    const testing::AssertionResult there = StandsOn(moment, PointAfter(route, i));
    if (!there)
      return testing::AssertionFailure() << "before step " << i + 1 << ": " << there.message();
  }
  return testing::AssertionSuccess();
}

testing::AssertionResult TWalkRecord::StoppedOn(const TTrackArray& route, int step) const {
  // Until the stop, AtStop holds defaults that would fail as a wrong position.
  if (!Stop)
    return testing::AssertionFailure() << "the walk goes on";
  return StandsOn(AtStop, PointAfter(route, step));
}

void StartWalkTo(TMainForm& form, const TTrackPoint& finish) {
  // The start comes from the store, so the player's position must be current. Both ends are set
  // before the search, and the walk needs the route it finds.
  form.Maps().Apply(TRouteEndSet{reStart, form.Store().PlayerX, form.Store().PlayerY});
  form.Maps().Apply(TRouteEndSet{reFinish, finish.X, finish.Y});
  form.Menus().FindItem->trigger();
  form.Menus().WalkRouteItem->trigger();
}

}  // namespace kronvel::test
