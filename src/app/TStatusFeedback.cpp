/*
 * Puts the program's events into the status bar in the language in use. Short messages all pass
 * through Tell, while the lasting server state is kept in Server and Players, from which ShowPanel
 * redraws one permanent label and its hint. Changes of the map model arrive by its Changed signal;
 * the other events come as direct calls. WallMismatch carries what pages said about the walls from
 * one PageRead to the next, until another map is selected.
 */
#include "app/TStatusFeedback.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include "app/QtLangText.h"
#include "app/TMapFileCommands.h"
#include "view/TMapModel.h"

namespace kronvel {
namespace {

QString ReconnectText(const TServerStatus& status) {
  return LangQ("MainForm.ServerReconnectIn", "переподключение через %1 с")
      .arg(status.ReconnectSeconds);
}

// What a server with members granted, after a comma; nothing for a server
// without members.
QString GrantText(TServerStatus::TGrant grant) {
  switch (grant) {
    case TServerStatus::grNone:
      break;
    case TServerStatus::grMember:
      return QStringLiteral(", ") + LangQ("MainForm.ServerMember", "участник");
    case TServerStatus::grGuest:
      return QStringLiteral(", ") + LangQ("MainForm.ServerGuest", "гость — только чтение");
    case TServerStatus::grGuestWrites:
      return QStringLiteral(", ") + LangQ("MainForm.ServerGuestWrites", "гость");
  }
  // Reached for grNone. The switch has no default, so a compiler that checks enum switches can
  // point out a new grant that has no text here.
  return {};
}

QString ServerText(const TServerStatus& status) {
  switch (status.State) {
    case TServerStatus::ssNotSet:
      return LangQ("MainForm.ServerNotSet", "Сервер карт: не подключён");
    case TServerStatus::ssConnecting:
      return LangQ("MainForm.ServerConnecting", "Сервер карт: подключение к %1…")
          .arg(status.Address);
    case TServerStatus::ssConnected:
      return LangQ("MainForm.ServerConnected", "Сервер карт: %1, игроков: %2")
                 .arg(status.Address)
                 .arg(status.Players) +
             GrantText(status.Grant);
    case TServerStatus::ssLost:
      // A running countdown takes the place of the reason: with 5 seconds left the text is "Сервер
      // карт: переподключение через 5 с". At 0 the reason is shown, and during the wait ShowPanel
      // keeps it in the hint.
      if (status.ReconnectSeconds > 0)
        return LangQ("MainForm.ServerReconnectWait", "Сервер карт: %1").arg(ReconnectText(status));
      return LangQ("MainForm.ServerLost", "Сервер карт: связь потеряна (%1)").arg(status.Reason);
    // Both values go into one arg call, so a "%2" inside the address is not taken for the place of
    // the reason.
    case TServerStatus::ssFailed:
      return LangQ("MainForm.ServerFailed", "Сервер карт: не удалось подключиться к %1 (%2)")
          .arg(status.Address, status.Reason);
  }
  return {};
}

// What a merge or fetch says, and that the walls it changed can be taken
// back at once: another player's map may be wrong.
QString WithSidesChanged(const QString& text, int sidesChanged) {
  // With no changed sides the undo hint is left off. For 3 cells, "Объединено: новых клеток 12"
  // gains ", стены изменены в 3 клетках — Ctrl+Z отменит".
  if (sidesChanged <= 0)
    return text;
  return text + QStringLiteral(", ") +
         LangQ("MainForm.FeedbackSidesChanged", "стены изменены в %1 клетках — Ctrl+Z отменит")
             .arg(sidesChanged);
}

}  // namespace

// The bar is also the QObject parent, so it deletes this object when it is destroyed itself.
TStatusFeedback::TStatusFeedback(QStatusBar& bar, const TMapModel& maps) : QObject(&bar), Bar(bar) {
  ServerPanel = new QLabel;
  ServerPanel->setObjectName(QStringLiteral("MapServerState"));
  // The bar takes ownership of the label here. A permanent widget is not covered by the passing
  // messages of Tell.
  Bar.addPermanentWidget(ServerPanel);
  connect(&maps, &TMapModel::Changed, this, &TStatusFeedback::ShowMapChange);
  // Gives the panel its first text from the default Server; it needs ServerPanel, so it comes
  // after the label is made.
  ShowLanguageTexts();
}

// "/home/maps/a.qrx" becomes "…/a.qrx"; a path that ends in "/" has no file name and gives "…/".
QString TStatusFeedback::ShortPath(const QString& path) {
  return QStringLiteral("…/") + QFileInfo(path).fileName();
}

// A new message replaces the one on show at once, so of two calls in a row only the second can be
// read.
void TStatusFeedback::Tell(const QString& text) {
  Bar.showMessage(text, kShownMs);
}

void TStatusFeedback::Saved(const QString& path) {
  Tell(LangQ("MainForm.FeedbackSaved", "Сохранено: %1").arg(ShortPath(path)));
}

void TStatusFeedback::AutoSaved(const QStringList& paths) {
  // The names are gathered into one message, since a message for each file would replace the one
  // before it.
  QStringList names;
  for (const QString& path : paths)
    names << ShortPath(path);
  Tell(LangQ("MainForm.FeedbackAutoSaved", "Автосохранение: %1")
           .arg(names.join(QStringLiteral(", "))));
}

void TStatusFeedback::Exported(const QString& path) {
  Tell(LangQ("MainForm.FeedbackExported", "Экспортировано для обмена: %1").arg(ShortPath(path)));
}

void TStatusFeedback::Restored(const TRestoredMaps& restored) {
  // Restored files take precedence: refusals are told only when no file was restored, and nothing
  // is said when both lists are empty.
  if (!restored.Files.isEmpty()) {
    Tell(LangQ("MainForm.FeedbackRestored", "Карты восстановлены: %1")
             .arg(restored.Files.join(QStringLiteral(", "))));
  } else if (!restored.Refused.isEmpty()) {
    Tell(LangQ("MainForm.FeedbackNotRestored", "Карты не восстановлены: %1")
             .arg(restored.Refused.join(QLatin1Char(' '))));
  }
}

void TStatusFeedback::ShowServerStatus(const TServerStatus& status) {
  // Compared before Server is overwritten, so only the step from 0 to a positive count is told: 0
  // to 5 speaks, 5 to 4 only redraws the panel.
  const bool waitBegins = status.ReconnectSeconds > 0 && Server.ReconnectSeconds == 0;
  Server = status;
  ShowPanel();
  if (waitBegins)
    Tell(ReconnectText(Server));
}

void TStatusFeedback::ShowPanel() {
  const QString text = ServerText(Server);
  ServerPanel->setText(text);
  // Why it was lost stays at hand while the panel counts down.
  const QString state =
      Server.ReconnectSeconds > 0
          ? LangQ("MainForm.ServerLost", "Сервер карт: связь потеряна (%1)").arg(Server.Reason)
          : text;
  // The state comes first, then the lines of Players; without players no empty line is added.
  ServerPanel->setToolTip(Players.isEmpty() ? state
                                            : state + QChar('\n') + Players.join(QChar('\n')));
}

void TStatusFeedback::Note(const QString& text) {
  Tell(text);
}

void TStatusFeedback::ShowPlayers(const QStringList& lines) {
  // Kept as a member because each status change rebuilds the hint; the lines stay until the next
  // call replaces them.
  Players = lines;
  ShowPanel();
}

void TStatusFeedback::ShowLanguageTexts() {
  // Passes the stored status to itself, so the count before and after is the same and no wait is
  // announced again. Only the panel is redrawn; a passing message keeps its old language.
  ShowServerStatus(Server);
}

void TStatusFeedback::PageRead(std::optional<bool> wallsContradict, const QString& mapName) {
  // Every page is handed on, also one without a verdict, and the run itself decides when the user
  // is told.
  if (WallMismatch.Page(wallsContradict)) {
    Tell(LangQ("MainForm.WallsMismatch", "Стены не совпадают с картой «%1» — выбрана та карта?")
             .arg(mapName));
  }
}

void TStatusFeedback::ShowMapChange(const TChangeSet& change) {
  // Disagreements counted against the map selected before must not count against the new one.
  if (change.Selection)
    WallMismatch.Reset();
  // Only a whole map that the model accepted is told as fetched; other changes pass without a
  // message.
  if (change.WholeMap && !change.Refused) {
    Tell(WithSidesChanged(
        LangQ("MainForm.FeedbackFetched", "Карта с сервера: новых клеток %1").arg(change.MadeKnown),
        change.SidesChanged));
  }
}

void TStatusFeedback::Loaded(const QString& path) {
  Tell(LangQ("MainForm.FeedbackLoaded", "Загружено: %1").arg(ShortPath(path)));
}

void TStatusFeedback::ExternalLinkDropped(const QString& reason) {
  Tell(LangQ("MainForm.ExternalDropped", "Связь с внешним браузером прервана: %1").arg(reason));
}

void TStatusFeedback::Merged(int madeKnown, int sidesChanged) {
  Tell(WithSidesChanged(
      LangQ("MainForm.FeedbackMerged", "Объединено: новых клеток %1").arg(madeKnown),
      sidesChanged));
}

}  // namespace kronvel
