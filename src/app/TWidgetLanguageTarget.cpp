#include "app/TWidgetLanguageTarget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QWidget>

namespace kronvel {
namespace {

bool SameName(const QObject* object, const QString& name) {
  return object->objectName().compare(name, Qt::CaseInsensitive) == 0;
}

QStringList ItemsOf(const TControlText& text) {
  QStringList items;
  for (const std::string& item : text.Items)
    items << QString::fromStdString(item);
  return items;
}

void Apply(QObject* control, const TControlText& text) {
  const QString caption = QString::fromStdString(text.Text);
  if (auto* label = qobject_cast<QLabel*>(control)) {
    label->setText(caption);
  } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
    button->setText(caption);
  } else if (auto* action = qobject_cast<QAction*>(control)) {
    action->setText(caption);
  } else if (auto* menu = qobject_cast<QMenu*>(control)) {
    menu->setTitle(caption);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    memo->setPlainText(ItemsOf(text).join(QLatin1Char('\n')));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    const int selected = combo->currentIndex();
    const QSignalBlocker quiet(combo);
    combo->clear();
    combo->addItems(ItemsOf(text));
    combo->setCurrentIndex(selected < combo->count() ? selected : -1);
  } else if (auto* list = qobject_cast<QListWidget*>(control)) {
    const int selected = list->currentRow();
    list->clear();
    list->addItems(ItemsOf(text));
    list->setCurrentRow(selected);
  }
}

}  // namespace

void TWidgetLanguageTarget::ApplyControlText(const TControlText& text) {
  const QString form = QString::fromStdString(text.Form);
  const QString control = QString::fromStdString(text.Control);
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!SameName(window, form))
      continue;
    for (QObject* child : window->findChildren<QObject*>()) {
      if (SameName(child, control))
        Apply(child, text);
    }
  }
}

}  // namespace kronvel
