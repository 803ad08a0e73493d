/*
 * Stacks a caption over a line edit without outer margins, so the pair lines up with neighbouring
 * widgets like a single control.
 */
#include "app/TLabeledEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kronvel {

TLabeledEdit::TLabeledEdit(const QString& name, const QString& caption, QWidget* parent)
    : QWidget(parent), EditLabel(new QLabel(caption, this)), LineEdit(new QLineEdit(this)) {
  setObjectName(name);
  // A mnemonic in the caption moves the focus to the buddy.
  EditLabel->setBuddy(LineEdit);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  layout->addWidget(EditLabel);
  layout->addWidget(LineEdit);
}

QString TLabeledEdit::Text() const {
  return LineEdit->text();
}

void TLabeledEdit::SetText(const QString& text) {
  LineEdit->setText(text);
}

}  // namespace kronvel
