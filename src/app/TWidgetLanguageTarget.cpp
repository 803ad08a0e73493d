/*
 * Puts one translated text on the matching controls of the top-level windows that exist at the
 * time of the call. Windows and controls are found by object name, then the control's class
 * decides what is set: captions come from Text, while memos, combo boxes and lists are filled from
 * Items. Nothing is remembered, so a window created later needs its texts applied again.
 */
#include "app/TWidgetLanguageTarget.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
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

// A labelled edit takes the caption on its label.
void ApplyToLabelOf(QLineEdit* edit, const QString& caption) {
  // The buddy link ties label and edit, wherever the label lies in the window. An edit that is no
  // label's buddy changes nothing.
  for (QLabel* label : edit->window()->findChildren<QLabel*>()) {
    if (label->buddy() == edit)
      label->setText(caption);
  }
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
  } else if (auto* edit = qobject_cast<QLineEdit*>(control)) {
    ApplyToLabelOf(edit, caption);
  } else if (auto* memo = qobject_cast<QPlainTextEdit*>(control)) {
    memo->setPlainText(ItemsOf(text).join(QLatin1Char('\n')));
  } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
    // clear() drops the selection, so the index is read first. It is kept by position: index 4
    // with only 3 new items fails 4 < 3, and nothing is selected (-1).
    const int selected = combo->currentIndex();
    // Without this the refill would emit index changes as if the user had picked another item.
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
    // Applying a text can delete children (a combo box's items), so the
    // controls are picked first.
    QList<QPointer<QObject>> matches;
    for (QObject* child : window->findChildren<QObject*>()) {
      if (SameName(child, control))
        matches << child;
    }
    for (const QPointer<QObject>& match : matches) {
      // A QPointer turns null when its object is destroyed, so a control deleted by an earlier
      // Apply is passed over.
      if (match)
        Apply(match, text);
    }
  }
}

}  // namespace kronvel
