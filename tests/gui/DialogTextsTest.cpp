#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <memory>
#include <string>

#include "TWindowsInLanguage.h"
#include "app/TAboutForm.h"
#include "app/TLogPassForm.h"
#include "app/TMainForm.h"
#include "app/TParamsForm.h"
#include "app/TProgramWindows.h"
#include "app/TSettingsPage.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// The room a control's text asks for. A push button is drawn with its text
// in the style's contents rectangle, whatever the width the style would
// choose for it.
QSize NeededSize(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control)) {
    if (label->wordWrap())
      return {0, label->heightForWidth(label->width())};
    return label->minimumSizeHint();
  }
  const auto* button = qobject_cast<const QPushButton*>(&control);
  if (button != nullptr && !button->text().isEmpty()) {
    QStyleOptionButton option;
    option.initFrom(button);
    option.text = button->text();
    const QRect contents =
        button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    return {text.width() + button->width() - contents.width(),
            text.height() + button->height() - contents.height()};
  }
  return control.minimumSizeHint();
}

// Every text of the window is whole: each label and button has the room its
// text (or picture) asks for, and lies inside the window, not cut at an edge.
void ExpectTextsFit(QWidget& window, const std::string& where) {
  for (QWidget* control : window.findChildren<QWidget*>()) {
    const auto* label = qobject_cast<QLabel*>(control);
    const auto* button = qobject_cast<QAbstractButton*>(control);
    if ((label == nullptr && button == nullptr) || !control->isVisibleTo(&window))
      continue;
    const QString text = label != nullptr ? label->text() : button->text();
    SCOPED_TRACE(where + " " + control->objectName().toStdString() + " \"" + text.toStdString() +
                 "\"");
    const QSize needed = NeededSize(*control);
    EXPECT_GE(control->width(), needed.width());
    EXPECT_GE(control->height(), needed.height());
    const QRect inWindow(control->mapTo(&window, QPoint(0, 0)), control->size());
    EXPECT_TRUE(window.rect().contains(inWindow))
        << "at " << inWindow.x() << "," << inWindow.y() << " " << inWindow.width() << "x"
        << inWindow.height() << " in " << window.width() << "x" << window.height();
  }
}

void Show(QWidget& window) {
  window.show();
  QApplication::processEvents();
}

// The program's dialogs over the program's language files. The same tests
// run at 200 % (QT_SCALE_FACTOR=2) as a test of their own.
class DialogTextsTest : public test::TWindowsInLanguage {
 protected:
  std::string Where(const char* dialog) const { return std::string(dialog) + " " + GetParam(); }
};

TEST_P(DialogTextsTest, NickDialog) {
  TLogPassForm& dialog = *Windows->LogPassForm();
  Show(dialog);
  ExpectTextsFit(dialog, Where("nick dialog"));
  dialog.hide();
}

TEST_P(DialogTextsTest, AboutBox) {
  TAboutForm& about = *Windows->AboutForm();
  Show(about);
  ExpectTextsFit(about, Where("about box"));
  about.hide();
}

TEST_P(DialogTextsTest, EverySettingsPage) {
  TParamsForm& dialog = *Windows->ParamsForm();
  Show(dialog);
  auto* pages = dialog.findChild<QListWidget*>(QStringLiteral("ParamsBox"));
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->count(), 4);
  for (int page = 0; page < pages->count(); ++page) {
    pages->setCurrentRow(page);
    QApplication::processEvents();
    ExpectTextsFit(dialog, Where("settings page") + " " + pages->item(page)->text().toStdString());
  }
  dialog.hide();
}

KRONVEL_IN_BOTH_LANGUAGES(DialogTextsTest);

}  // namespace
}  // namespace kronvel
