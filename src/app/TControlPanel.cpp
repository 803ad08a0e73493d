/*
 * Builds the panel with the level box, the position fields and the command buttons, and keeps the
 * fields in step with the map model. User actions leave as signals, and the owner sets the level,
 * its range and the login state through the setters. After FollowPositionOf, a model change that
 * concerns the position makes ShowPosition fill the fields again from the store.
 */
#include "app/TControlPanel.h"
#include "app/MapTexts.h"

#include <algorithm>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextDocument>

#include "app/NamedControl.h"
#include "pages/PositionDisplay.h"
#include "view/MapRepaint.h"
#include "view/TMapModel.h"

namespace kronvel {
namespace {

QPlainTextEdit* ListMemo(const char* name) {
  auto* memo = Named(new QPlainTextEdit, name);
  memo->setReadOnly(true);
  memo->setMaximumHeight(52);
  memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  return memo;
}

QLabel* Caption(const char* name, const char* text) {
  // The captions hold Cyrillic letters and need UTF-8, while Named reads object names as Latin-1,
  // so those must stay plain ASCII.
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
  FocusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The three lines are the field's whole point: it is tall enough for them,
  // and the keys that walk the player while it has the focus (arrows, End)
  // never scroll them out of view, nor do the page keys.
  const int threeLines =
      3 * FocusMemo->fontMetrics().lineSpacing() +
      2 * (FocusMemo->frameWidth() + static_cast<int>(FocusMemo->document()->documentMargin())) + 2;
  // The maximum must not fall below the minimum set next. With a line spacing of 17, a frame of 1
  // and a margin of 4, threeLines is 51 + 10 + 2 = 63 and both are 63; with a spacing of 12 it is
  // 48 and the maximum stays 52.
  FocusMemo->setMaximumSize(110, std::max(52, threeLines));
  FocusMemo->setMinimumHeight(threeLines);
  QScrollBar* memoScroll = FocusMemo->verticalScrollBar();
  // Setting 0 emits valueChanged once more, and the test for 0 ends the chain there.
  connect(memoScroll, &QScrollBar::valueChanged, memoScroll, [memoScroll](int value) {
    if (value != 0)
      memoScroll->setValue(0);
  });
  WalkButton = Named(new QPushButton(QStringLiteral("Идти по маршруту")), "WalkButton");
  LogButton = Named(new QPushButton(QStringLiteral("Логин")), "LogButton");
  CloseButton = Named(new QPushButton(QStringLiteral("Закрыть")), "CloseButton");

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->addWidget(Caption("LvlLabel", "Lvl:"), 0, 0);
  layout->addWidget(LvlSpin, 1, 0);
  // As wide as the level box: a long route's levels are all in the tooltip.
  RouteLevels = new QLabel;
  // Ignored makes the layout disregard the width of the text, so a long route cannot widen the
  // first column.
  RouteLevels->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  RouteLevels->hide();
  layout->addWidget(RouteLevels, 2, 0);
  QLabel* exitLabel = Caption("LabExitLabel", "Выход:");
  exitLabel->setBuddy(LabExitEdit);  // the labelled edit: its label takes the caption
  layout->addWidget(exitLabel, 0, 1);
  layout->addWidget(LabExitEdit, 1, 1);
  layout->addWidget(CurCooEdit, 2, 1);
  layout->addWidget(Caption("LabDownLabel", "Спуски:"), 0, 2);
  // The memos span rows 1 and 2, beside the two rows of the exit and coordinate fields.
  layout->addWidget(LabDownMemo, 1, 2, 2, 1);
  layout->addWidget(Caption("LabOblomLabel", "Ловушки:"), 0, 3);
  layout->addWidget(LabOblomMemo, 1, 3, 2, 1);
  layout->addWidget(FocusMemo, 0, 4, 3, 1);
  layout->addWidget(WalkButton, 0, 5);
  layout->addWidget(LogButton, 1, 5);
  layout->addWidget(CloseButton, 2, 5);
  layout->setColumnStretch(1, 2);
  layout->setColumnStretch(2, 2);
  layout->setColumnStretch(3, 2);
  // The box also emits this when ShowLevel or SetLevelRange changes its value, not just when the
  // user does, so listeners must be ready for both.
  connect(LvlSpin, &QSpinBox::textChanged, this, &TControlPanel::LevelTextChanged);
  connect(WalkButton, &QPushButton::clicked, this, &TControlPanel::WalkClicked);
  connect(LogButton, &QPushButton::clicked, this, &TControlPanel::LoginClicked);
  connect(CloseButton, &QPushButton::clicked, this, &TControlPanel::CloseClicked);
}

int TControlPanel::ShownLevel() const {
  return LvlSpin->value();
}

QString TControlPanel::ShownLevelText() const {
  return LvlSpin->text();
}

void TControlPanel::ShowLevel(int level) {
  // The spin box clamps the value to its range: with 0 to 9, level 12 would show as 9. Set the
  // range first when both change.
  LvlSpin->setValue(level);
}

void TControlPanel::SetLevelRange(int lowest, int highest) {
  LvlSpin->setRange(lowest, highest);
}

void TControlPanel::SetLevelBoxEnabled(bool enabled) {
  LvlSpin->setEnabled(enabled);
}

void TControlPanel::SetLevelTip(const QString& tip) {
  LvlSpin->setToolTip(tip);
}

void TControlPanel::SetLoginEnabled(bool enabled) {
  LogButton->setEnabled(enabled);
}

// Compares the widget itself, so a child of a memo, such as its viewport, counts as csOther, as
// does null.
TCharSource TControlPanel::CharSourceOf(const QWidget* field) const {
  if (field == FocusMemo)
    return csFocusMemo;
  if (field == LabExitEdit)
    return csLabExitEdit;
  if (field == LabDownMemo)
    return csLabDownMemo;
  if (field == LabOblomMemo)
    return csLabOblomMemo;
  return csOther;
}

bool TControlPanel::IsKeyField(const QWidget* focused) const {
  // Unlike CharSourceOf this accepts children too, since a text field's viewport is a widget of
  // its own.
  return focused == FocusMemo || FocusMemo->isAncestorOf(focused);
}

// Keeps a pointer to the model, which must outlive its use in ShowPosition. Meant for one call, as
// a second would leave the first connection in place. The fields are not filled until the next
// fitting change or a call of ShowPosition.
void TControlPanel::FollowPositionOf(const TMapModel& maps) {
  PositionMaps = &maps;
  connect(&maps, &TMapModel::Changed, this, [this](const TChangeSet& change) {
    if (PositionShownAgain(change))
      ShowPosition();
  });
}

void TControlPanel::ShowPosition() {
  if (PositionMaps == nullptr)
    return;
  const TPositionTexts texts = PositionDisplay(PositionMaps->Store());
  LabExitEdit->setText(QString::fromStdString(texts.Exits));
  LabDownMemo->setPlainText(QString::fromStdString(texts.Descents));
  LabOblomMemo->setPlainText(QString::fromStdString(texts.Traps));
  CurCooEdit->setText(QString::fromStdString(texts.Coords));
  // The known percentage has no field on this panel, so it goes out as a ready text for the status
  // bar.
  emit PositionStatusChanged(QString::fromStdString(KnownPercentText(texts.KnownPercent)));
}

void TControlPanel::ShowRouteLevels(const QStringList& levels, const QString& tip) {
  // Levels 1, 2 and 3 are shown as "1→2→3"; an empty list hides the label.
  RouteLevels->setText(levels.join(QChar(0x2192)));
  RouteLevels->setToolTip(tip);
  RouteLevels->setVisible(!levels.isEmpty());
  // This replaces a tip set with SetLevelTip, as both write to the same box.
  LvlSpin->setToolTip(tip);
}

QString TControlPanel::RouteLevelsText() const {
  return RouteLevels->text();
}

bool TControlPanel::RouteLevelsShown() const {
  // Asks for the label's own state: isVisible would also be false while the panel or its window is
  // not shown.
  return !RouteLevels->isHidden();
}

}  // namespace kronvel
