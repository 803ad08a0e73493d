#include "app/TControlPanel.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>

namespace kronvel {
namespace {

template <class T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

QPlainTextEdit* ListMemo(const char* name) {
  auto* memo = Named(new QPlainTextEdit, name);
  memo->setReadOnly(true);
  memo->setMaximumHeight(52);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return memo;
}

QLabel* Caption(const char* name, const char* text) {
  return Named(new QLabel(QString::fromUtf8(text)), name);
}

}  // namespace

TControlPanel::TControlPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ControlPanel"));
  LvlSpin = Named(new QSpinBox, "LvlSpin");
  LvlSpin->setRange(0, 9);
  LabExitEdit = Named(new QLineEdit, "LabExitEdit");
  LabExitEdit->setReadOnly(true);
  LabDownMemo = ListMemo("LabDownMemo");
  LabOblomMemo = ListMemo("LabOblomMemo");
  CurCooEdit = Named(new QLineEdit, "CurCooEdit");
  CurCooEdit->setReadOnly(true);
  CurCooEdit->setMaximumWidth(110);
  FocusMemo = Named(new QPlainTextEdit, "FocusMemo");
  FocusMemo->setReadOnly(true);
  FocusMemo->setPlainText(QStringLiteral("Клик для \n100% работы \nстрелок"));
  FocusMemo->setStyleSheet(QStringLiteral("QPlainTextEdit { color: lime; background: black; }"));
  FocusMemo->setMaximumSize(110, 52);
  FocusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  LogButton = Named(new QPushButton(QStringLiteral("Логин")), "LogButton");
  CloseButton = Named(new QPushButton(QStringLiteral("Закрыть")), "CloseButton");

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(Caption("LvlLabel", "Lvl:"), 0, 0);
  layout->addWidget(LvlSpin, 1, 0);
  QLabel* exitLabel = Caption("LabExitLabel", "Выход:");
  exitLabel->setBuddy(LabExitEdit);  // the labelled edit: its label takes the caption
  layout->addWidget(exitLabel, 0, 1);
  layout->addWidget(LabExitEdit, 1, 1);
  layout->addWidget(CurCooEdit, 2, 1);
  layout->addWidget(Caption("LabDownLabel", "Спуски:"), 0, 2);
  layout->addWidget(LabDownMemo, 1, 2, 2, 1);
  layout->addWidget(Caption("LabOblomLabel", "Ловушки:"), 0, 3);
  layout->addWidget(LabOblomMemo, 1, 3, 2, 1);
  layout->addWidget(FocusMemo, 0, 4, 3, 1);
  layout->addWidget(LogButton, 1, 5);
  layout->addWidget(CloseButton, 2, 5);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(2, 2);
  layout->setColumnStretch(3, 2);
}

}  // namespace kronvel
