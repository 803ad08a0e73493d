/*
 * Gets the game's page read when its frame has loaded and then shows the explored share; on
 * command it also writes a page snapshot to a file. A loaded frame takes one of three paths: the
 * external browser's update, the share alone while the browser is busy, or an embedded snapshot
 * passed to PageUpdate. Results arrive in callbacks that may outlive this object, so each holds a
 * QPointer and does nothing once the object is gone.
 */
#include "app/TPageEvents.h"

#include <QAction>
#include <QDir>
#include <QGuiApplication>
#include <QPointer>

#include "app/QtLangText.h"
#include "app/TGamePageReader.h"
#include "app/TMainForm.h"
#include "app/TMapFileCommands.h"
#include "app/TRouteCommands.h"
#include "app/TUserDialogs.h"
#include "browser/TGameLink.h"
#include "core/FileIo.h"

namespace kronvel {
TPageEvents::TPageEvents(TGameLink& game, TMainForm& form, TUserDialogs& dialogs,
                         TExternalPages* external, QObject* parent)
    : QObject(parent), Game(game), Form(form), Dialogs(dialogs), External(external) {
  connect(&Game, &TGameLink::FrameCompleted, this, &TPageEvents::FrameCompleted);
  connect(Form.Menus().SaveSnapshotItem, &QAction::triggered, this,
          &TPageEvents::SaveSnapshotItemClick);
}

void TPageEvents::FrameCompleted(const QString& windowName) {
  // The route commands get their frame here; the next test then ends the call, since this is not
  // the map's frame.
  if (windowName == QLatin1String("combat_ref"))
    Form.Routes().CombatFrameCompleted();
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
    // The page is applied before the share is shown, so that the percentage counts what this page
    // changed.
    alive->PageUpdate(json);
    alive->Form.ShowKnownPercent();
  });
}

void TPageEvents::PageUpdate(const QString& snapshotJson) {
  if (TGamePageReader(Form).Read(snapshotJson, {}))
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
  TUserDialogs& dialogs = Dialogs;
  const QString caption = QGuiApplication::applicationDisplayName();
  // An empty snapshot means the page could not be read. It is tested before the file dialog, so
  // that nobody picks a file for nothing.
  if (snapshotJson.isEmpty()) {
    dialogs.Message(
        caption,
        LangQ("MainForm.SnapshotUnread", "Страницу не удалось прочитать: снимок не сохранён."),
        TUserDialogs::diWarning);
    return;
  }
  // The dialog is named after the command, in the language in use; it
  // starts where the map files go, never in a folder of the kernel's.
  const std::optional<QString> path =
      dialogs.SaveFile(Form.Menus().SaveSnapshotItem->text().remove(QLatin1Char('&')),
                       QDir(Form.FileCommands().SaveFolder()).filePath("page.json"),
                       QStringLiteral("JSON (*.json)"));
  // Cancelling the dialog ends the command without a message or a signal.
  if (!path)
    return;
  const TStatus written = WriteFileAtomically(path->toStdString(), snapshotJson.toStdString());
  if (!written) {
    dialogs.Message(caption, QString::fromStdString(written.Message()), TUserDialogs::diWarning);
    return;
  }
  emit SnapshotSaved(*path);
}

}  // namespace kronvel
