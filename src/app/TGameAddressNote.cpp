/*
 * Keeps a hint label in step with the stored game address, which it reads when built and again
 * when its page is shown. The page is both the label's parent and the object whose events it
 * filters, so it must not be null.
 */
#include "app/TGameAddressNote.h"

#include <QEvent>

#include "settings/SettingsKeys.h"

namespace kronvel {

TGameAddressNote::TGameAddressNote(const TIniFile& settings, QWidget* page)
    : QLabel(QString::fromUtf8(DesignedText()), page), Settings(settings) {
  setObjectName(QStringLiteral("GameAddressNeededLabel"));
  setWordWrap(true);
  page->installEventFilter(this);
  Refresh();
}

const char* TGameAddressNote::DesignedText() {
  return "Для режима «Только Кронвел» нужен адрес игры: он задаётся ключом URLDarnea в разделе "
         "[Setups] файла data.ini (часть адреса вкладки с игрой, например "
         "darnea.example/main.php).";
}

void TGameAddressNote::Refresh() {
  setVisible(ReadSetting(Settings, setting::URLDarnea).empty());
}

bool TGameAddressNote::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && event->type() == QEvent::Show)
    Refresh();
  // The Show event is only observed: the base filter lets it through to the page.
  return QLabel::eventFilter(watched, event);
}

}  // namespace kronvel
