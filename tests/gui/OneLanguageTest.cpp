// Every text the windows show is in the language chosen: no Cyrillic in
// English, no Latin words in Russian but names.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <memory>
#include <set>
#include <string>

#include "TWindowsInLanguage.h"
#include "app/TAboutForm.h"
#include "app/TLogPassForm.h"
#include "app/TMainForm.h"
#include "app/TParamsForm.h"
#include "app/TProgramWindows.h"
#include "app/TSettingsPage.h"
#include "app/TUserDialogs.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// Names and marks that are the same in every language.
const std::set<QString>& Names() {
  static const std::set<QString> names = {
      "Kronvel", "Darnea", "URL", "IP", "dns", "DNS", "data", "ini", "Login", "F1", "F2", "F3",
      "F4", "F6", "F7", "F8", "F9", "F10", "F12", "Alt", "Ctrl", "Default", "Qt", "Chromium", "qrx",
      "png", "html", "txt", "mobs", "Home", "End", "Enter", "Esc",
      // Keys of data.ini, a product, and the level box's designed caption.
      "URLDarnea", "Setups", "DebugPort", "IE", "Lvl",
      // The encryption's own name, as "Шифрование (TLS)" gives it.
      "TLS"};
  return names;
}

// The texts a widget shows: its captions, items, columns and title.
QStringList TextsOf(QWidget& widget) {
  QStringList texts;
  if (widget.isWindow())
    texts << widget.windowTitle();
  if (auto* label = qobject_cast<QLabel*>(&widget))
    texts << label->text();
  if (auto* button = qobject_cast<QAbstractButton*>(&widget))
    texts << button->text();
  if (auto* group = qobject_cast<QGroupBox*>(&widget))
    texts << group->title();
  if (auto* tabs = qobject_cast<QTabWidget*>(&widget)) {
    for (int tab = 0; tab < tabs->count(); ++tab)
      texts << tabs->tabText(tab);
  }
  if (auto* combo = qobject_cast<QComboBox*>(&widget)) {
    for (int item = 0; item < combo->count(); ++item)
      texts << combo->itemText(item);
  }
  if (auto* list = qobject_cast<QListWidget*>(&widget)) {
    for (int item = 0; item < list->count(); ++item)
      texts << list->item(item)->text();
  }
  if (auto* tree = qobject_cast<QTreeWidget*>(&widget)) {
    for (int column = 0; column < tree->columnCount(); ++column)
      texts << tree->headerItem()->text(column);
  }
  if (auto* edit = qobject_cast<QLineEdit*>(&widget))
    texts << edit->placeholderText();
  for (QAction* action : widget.actions())
    texts << action->text();
  if (auto* menu = qobject_cast<QMenu*>(&widget))
    texts << menu->title();
  return texts;
}

// The words of a text that belong to the other language.
QStringList ForeignWords(const QString& text, bool english) {
  QStringList foreign;
  if (english) {
    if (text.contains(QRegularExpression(QStringLiteral("[\\x{0400}-\\x{04FF}]"))))
      foreign << text;
    return foreign;
  }
  // File names and addresses are names too.
  QString words = text;
  words.remove(QRegularExpression(QStringLiteral("[\\w/-]*\\.[\\w/.-]+")));
  const QRegularExpression latin(QStringLiteral("[A-Za-z]{2,}"));
  for (auto match = latin.globalMatch(words); match.hasNext();) {
    const QString word = match.next().captured();
    if (Names().count(word) == 0)
      foreign << word;
  }
  return foreign;
}

class OneLanguageTest : public test::TWindowsInLanguage {
 protected:
  void ExpectOneLanguage(QWidget& window, const char* where) {
    const bool english = English();
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.prepend(&window);
    for (QWidget* widget : widgets) {
      // The language box names every language in its own words.
      if (widget->objectName() == QStringLiteral("LangCombo"))
        continue;
      for (const QString& text : TextsOf(*widget)) {
        const QStringList foreign = ForeignWords(text, english);
        EXPECT_TRUE(foreign.isEmpty())
            << where << " " << widget->metaObject()->className() << " "
            << widget->objectName().toStdString() << ": \"" << text.toStdString() << "\" ("
            << foreign.join(QStringLiteral(", ")).toStdString() << ")";
      }
    }
  }
};

TEST_P(OneLanguageTest, EveryWidgetOfEveryWindow) {
  ExpectOneLanguage(Windows->MainForm(), "main window");
  ExpectOneLanguage(*Windows->ParamsForm(), "settings dialog");
  ExpectOneLanguage(*Windows->AboutForm(), "about box");
  ExpectOneLanguage(*Windows->LogPassForm(), "nick dialog");
}

// The open and save dialogs of map files name the kind of maps shown.
TEST_P(OneLanguageTest, TheMapFileDialogsNameTheKindOfMaps) {
  struct TRow {
    TMapKind Kind;
    const char* Russian;
    const char* English;
  };
  const TRow rows[] = {
      {mkLabyrinth, "Карта лабиринта Дарнеи (*.qrx)", "Darnea labyrinth map (*.qrx)"},
      {mkCastle, "Карта замка Дарнеи (*.qrx)", "Darnea castle map (*.qrx)"},
      {mkForest, "Карта леса Дарнеи (*.qrx)", "Darnea forest map (*.qrx)"}};
  TScreenDialogs dialogs(&Windows->MainForm());
  for (const TRow& row : rows) {
    for (const bool save : {false, true}) {
      SCOPED_TRACE(testing::Message() << int(row.Kind) << (save ? " save" : " open"));
      QStringList filters;
      QTimer closer;
      QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
          filters = dialog->nameFilters();
          dialog->reject();
        }
      });
      closer.start(5);
      save ? dialogs.SaveMapFile(Folder.Path("maps.qrx").c_str(), row.Kind)
           : dialogs.OpenMapFile(Folder.Path("").c_str(), row.Kind);
      EXPECT_EQ(filters, QStringList{QString::fromUtf8(English() ? row.English : row.Russian)});
    }
  }
}

KRONVEL_IN_BOTH_LANGUAGES(OneLanguageTest);

}  // namespace
}  // namespace kronvel
