#include "app/TPageEvents.h"

#include <QAction>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "browser/TGameLink.h"
#include "core/FileIo.h"
#include "pages/PageUpdate.h"
#include "pages/TPageSnapshot.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

TPageEvents::TSnapshotDialogs ScreenDialogs(TMainForm* owner) {
  TPageEvents::TSnapshotDialogs dialogs;
  dialogs.ChooseFile = [owner]() -> std::optional<QString> {
    // The dialog is named after the command, in the language in use.
    const auto* command = owner->findChild<QAction*>(QStringLiteral("SaveSnapshotItem"));
    const QString caption =
        command != nullptr ? command->text().remove(QLatin1Char('&')) : QString();
    // It starts where the map files go, never in a folder of the kernel's.
    const QString start = QDir(owner->FileCommands().SaveFolder()).filePath("page.json");
    const QString path =
        QFileDialog::getSaveFileName(owner, caption, start, QStringLiteral("JSON (*.json)"));
    if (path.isEmpty())
      return std::nullopt;
    return path;
  };
  dialogs.Tell = [owner](const QString& text) {
    QMessageBox::warning(owner, QGuiApplication::applicationDisplayName(), text);
  };
  return dialogs;
}

}  // namespace

TPageEvents::TPageEvents(TGameLink& game, TMainForm& form, TExternalPages* external,
                         QObject* parent)
    : QObject(parent), Game(game), Form(form), External(external), Dialogs(ScreenDialogs(&form)) {
  connect(&Game, &TGameLink::FrameCompleted, this, &TPageEvents::FrameCompleted);
  connect(Form.Menus().SaveSnapshotItem, &QAction::triggered, this,
          &TPageEvents::SaveSnapshotItemClick);
}

void TPageEvents::FrameCompleted(const QString& windowName) {
  if (windowName != QLatin1String("game_ref"))
    return;
  QPointer<TPageEvents> alive(this);
  if (External != nullptr && External->IsSDI()) {
    // A page the embedded browser still shows may be stale: the game is
    // read where the player plays it.
    External->ExternalPageUpdate([alive] {
      if (alive)
        alive->Form.ShowKnownPercent();
    });
    return;
  }
  if (Game.Busy()) {
    Form.ShowKnownPercent();
    return;
  }
  Game.TakeSnapshot([alive](const QString& json) {
    if (!alive)
      return;
    alive->PageUpdate(json);
    alive->Form.ShowKnownPercent();
  });
}

void TPageEvents::PageUpdate(const QString& snapshotJson) {
  if (snapshotJson.isEmpty())
    return;  // a page that could not be read
  const TResult<TPageSnapshot> snapshot = ParsePageSnapshot(snapshotJson.toStdString());
  if (!snapshot)
    return;
  const TPageUpdateInput input = PageUpdateInputOf(*snapshot, false, Form.Grid().View());
  const TMapModel::TBatch onePicture(Form.Maps());
  Form.ApplyPageUpdate(kronvel::PageUpdate(Form.Maps(), Form.PageState(), input));
  emit PageApplied();
}

void TPageEvents::SaveSnapshotItemClick() {
  QPointer<TPageEvents> alive(this);
  Game.TakeSnapshot([alive](const QString& json) {
    if (alive)
      alive->WriteSnapshot(json);
  });
}

void TPageEvents::WriteSnapshot(const QString& snapshotJson) {
  if (snapshotJson.isEmpty()) {
    if (Dialogs.Tell)
      Dialogs.Tell(QStringLiteral("Страницу не удалось прочитать: снимок не сохранён."));
    return;
  }
  const std::optional<QString> path = Dialogs.ChooseFile ? Dialogs.ChooseFile() : std::nullopt;
  if (!path)
    return;
  const TStatus written = WriteFileAtomically(path->toStdString(), snapshotJson.toStdString());
  if (!written) {
    if (Dialogs.Tell)
      Dialogs.Tell(QString::fromStdString(written.Message()));
    return;
  }
  emit SnapshotSaved(*path);
}

}  // namespace kronvel
