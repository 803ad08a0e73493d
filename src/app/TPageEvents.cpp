#include "app/TPageEvents.h"

#include <QPointer>

#include "app/MainUnit.h"
#include "browser/TGameLink.h"
#include "pages/PageUpdate.h"
#include "pages/TPageSnapshot.h"
#include "view/TMapGrid.h"

namespace kronvel {

TPageEvents::TPageEvents(TGameLink& game, TMainForm& form, bool externalMode, QObject* parent)
    : QObject(parent), Game(game), Form(form), ExternalMode(externalMode) {
  connect(&Game, &TGameLink::FrameCompleted, this, &TPageEvents::FrameCompleted);
}

void TPageEvents::FrameCompleted(const QString& windowName) {
  if (windowName != QLatin1String("game_ref") || Game.Busy())
    return;
  QPointer<TPageEvents> alive(this);
  Game.TakeSnapshot([alive](const QString& json) {
    if (alive)
      alive->PageUpdate(json);
  });
}

void TPageEvents::PageUpdate(const QString& snapshotJson) {
  if (snapshotJson.isEmpty())
    return;  // a page that could not be read
  const TResult<TPageSnapshot> snapshot = ParsePageSnapshot(snapshotJson.toStdString());
  if (!snapshot)
    return;
  const TPageUpdateInput input = PageUpdateInputOf(*snapshot, ExternalMode, Form.Grid().View());
  Form.ApplyPageUpdate(kronvel::PageUpdate(Form.Store(), Form.PageState(), input));
}

}  // namespace kronvel
