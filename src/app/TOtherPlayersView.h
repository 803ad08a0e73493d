#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "map/MapChanges.h"

namespace kronvel {

class TMapGrid;
class TMapModel;
class TMapServerPort;
class TStatusFeedback;

// The map server's other players as the window shows them: dots on the grid
// for those on the map and level shown, every one listed in the map server
// panel. It shows them again by itself when the model's maps show another
// map or the player's state changed, and when the server reports players.
class TOtherPlayersView : public QObject {
  Q_OBJECT

 public:
  // mapName names a map of a kind as its selection box does.
  TOtherPlayersView(const TMapModel& maps, TMapServerPort& server, TMapGrid& grid,
                    TStatusFeedback& feedback, std::function<QString(TMapKind, int)> mapName,
                    QObject* parent = nullptr);

  // Shown again when the server's players or the map shown change.
  void Show();

 private:
  const TMapModel& Maps;
  TMapServerPort& Server;
  TMapGrid& Grid;
  TStatusFeedback& Feedback;
  std::function<QString(TMapKind, int)> MapName;
};

}  // namespace kronvel
