#pragma once

#include <gtest/gtest.h>

#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "demogame/TDemoWorld.h"
#include "route/RouteWalker.h"
#include "route/TTrackArray.h"

namespace kronvel {
class TMainForm;
}

namespace kronvel::test {

// What the window and the game showed during a walk along a route: taken as
// each step is sent (the page of the step before has been read by then) and
// when the walk stops.
class TWalkRecord {
 public:
  // Where the game has the player.
  using TTruth = std::function<std::optional<demogame::TCellPlace>()>;

  struct TMoment {
    int Step = 0;  // 0 at the stop
    int Total = 0;
    QString Status;
    int PositionKnown = 0;
    int StoredX = 0;
    int StoredY = 0;
    std::optional<demogame::TCellPlace> Truth;
  };

  TWalkRecord(TMainForm& form, TTruth truth);

  // Waits, generously, for the walk to stop.
  bool WaitForStop();

  // Every step sent was the next of the route, counted in the status bar,
  // and sent from the route's point before it, where the store and the game
  // had the player. `steps` steps were sent.
  testing::AssertionResult StepsConfirmed(const TTrackArray& route, int steps) const;

  // The store and the game have the player on route point `step` steps from
  // the start, the position known.
  testing::AssertionResult StoppedOn(const TTrackArray& route, int step) const;

  std::vector<TMoment> Sent;
  std::optional<TWalkStop> Stop;
  TMoment AtStop;

 private:
  TMoment Now(int step, int total) const;

  TMainForm& Form;
  TTruth Truth;
  QObject Context;
};

// Sets the route's ends from the player to the finish, finds the route and
// starts the walk along it, as the menu does.
void StartWalkTo(TMainForm& form, const TTrackPoint& finish);

}  // namespace kronvel::test
