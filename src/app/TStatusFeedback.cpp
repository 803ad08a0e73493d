#include "app/TStatusFeedback.h"

#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

#include "app/QtLangText.h"
#include "view/TMapModel.h"

namespace kronvel {
namespace {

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
          .arg(status.Players);
    case TServerStatus::ssLost:
      return LangQ("MainForm.ServerLost", "Сервер карт: связь потеряна (%1)").arg(status.Reason);
  }
  return {};
}

}  // namespace

TStatusFeedback::TStatusFeedback(QStatusBar& bar, const TMapModel& maps) : QObject(&bar), Bar(bar) {
  ServerPanel = new QLabel;
  ServerPanel->setObjectName(QStringLiteral("MapServerState"));
  Bar.addPermanentWidget(ServerPanel);
  connect(&maps, &TMapModel::Changed, this, &TStatusFeedback::ShowMapChange);
  ShowLanguageTexts();
}

QString TStatusFeedback::ShortPath(const QString& path) {
  return QStringLiteral("…/") + QFileInfo(path).fileName();
}

void TStatusFeedback::Tell(const QString& text) {
  Bar.showMessage(text, kShownMs);
}

void TStatusFeedback::Saved(const QString& path) {
  Tell(LangQ("MainForm.FeedbackSaved", "Сохранено: %1").arg(ShortPath(path)));
}

void TStatusFeedback::AutoSaved(const QString& path) {
  Tell(LangQ("MainForm.FeedbackAutoSaved", "Автосохранение: %1").arg(ShortPath(path)));
}

void TStatusFeedback::ShowServerStatus(const TServerStatus& status) {
  Server = status;
  const QString text = ServerText(Server);
  ServerPanel->setText(text);
  ServerPanel->setToolTip(text);
}

void TStatusFeedback::ShowLanguageTexts() {
  ShowServerStatus(Server);
}

void TStatusFeedback::PageRead(std::optional<bool> wallsContradict, const QString& mapName) {
  if (WallMismatch.Page(wallsContradict)) {
    Tell(LangQ("MainForm.WallsMismatch", "Стены не совпадают с картой «%1» — выбрана та карта?")
             .arg(mapName));
  }
}

void TStatusFeedback::ShowMapChange(const TChangeSet& change) {
  if (change.Selection)
    WallMismatch.Reset();
  if (change.WholeMap && !change.Refused) {
    Tell(LangQ("MainForm.FeedbackFetched", "Карта с сервера: новых клеток %1")
             .arg(change.MadeKnown));
  }
}

void TStatusFeedback::Loaded(const QString& path) {
  Tell(LangQ("MainForm.FeedbackLoaded", "Загружено: %1").arg(ShortPath(path)));
}

void TStatusFeedback::ExternalLinkDropped(const QString& reason) {
  Tell(LangQ("MainForm.ExternalDropped", "Связь с внешним браузером прервана: %1").arg(reason));
}

void TStatusFeedback::Merged(int madeKnown) {
  Tell(LangQ("MainForm.FeedbackMerged", "Объединено: новых клеток %1").arg(madeKnown));
}

}  // namespace kronvel
