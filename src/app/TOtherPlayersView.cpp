/*
 * Turns the map server's list of other players into two views at once: grid dots for those on the
 * shown map, and one text line per player for the server panel. Show rebuilds both from scratch.
 * The constructor ties it to the server's reports and to those model changes that can alter which
 * players are on the shown map.
 */
#include "app/TOtherPlayersView.h"

#include <QStringList>
#include <utility>

#include "app/QtLangText.h"
#include "app/TMainFormParts.h"
#include "app/TStatusFeedback.h"
#include "map/CellHint.h"
#include "view/MapRepaint.h"
#include "view/TMapGrid.h"
#include "view/TMapModel.h"

namespace kronvel {

TOtherPlayersView::TOtherPlayersView(const TMapModel& maps, TMapServerPort& server, TMapGrid& grid,
                                     TStatusFeedback& feedback,
                                     std::function<QString(TMapKind, int)> mapName, QObject* parent)
    : QObject(parent),
      Maps(maps),
      Server(server),
      Grid(grid),
      Feedback(feedback),
      MapName(std::move(mapName)) {
  Server.FollowPlayers([this] { Show(); });
  connect(&Maps, &TMapModel::Changed, this, [this](const TChangeSet& change) {
    if (OtherPlayersShownAgain(change))
      Show();
  });
}

void TOtherPlayersView::Show() {
  const TMapStore& store = Maps.Store();
  std::vector<QPoint> cells;
  QStringList lines;
  for (const TPlayerSpot& player : Server.NetPlayers()) {
    if (OnShownMap(store, player))
      cells.emplace_back(player.X, player.Y);
    // Kind is the index here, so the order of these three numbers must follow the values of
    // TMapKind.
    const int numbers[] = {player.LabNo, player.CastleNo, player.ForestNo};
    const QString map = MapName(player.Kind, numbers[player.Kind]);
    // Each later arg call fills the lowest marker left, so the calls must stay in this order:
    // level, X, Y, last seen.
    lines << LangQ("MainForm.ServerPlayerLine", "%1 — %2, уровень %3, клетка %4x%5, %6")
                 .arg(QString::fromStdString(player.Nick), map)
                 .arg(player.Level)
                 .arg(player.X)
                 .arg(player.Y)
                 .arg(QString::fromStdString(player.LastSeen));
  }
  Grid.SetOtherPlayers(std::move(cells));
  Feedback.ShowPlayers(lines);
}

}  // namespace kronvel
