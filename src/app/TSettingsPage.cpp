#include "app/TSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "map/MapDrawRules.h"

#include "app/NamedControl.h"

namespace kronvel {
namespace {

QCheckBox* Box(const char* name, const char* caption, bool checked) {
  auto* box = Named(new QCheckBox(QString::fromUtf8(caption)), name);
  box->setChecked(checked);
  return box;
}

QComboBox* MapList(const char* name) {
  auto* box = Named(new QComboBox, name);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  return box;
}

}  // namespace

TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SetupsPage"));
  LabRadioButton = Named(new QRadioButton(QStringLiteral("Лабиринт")), "LabRadioButton");
  CastleRadioButton = Named(new QRadioButton(QStringLiteral("Штурм Замка")), "CastleRadioButton");
  ForestRadioButton =
      Named(new QRadioButton(QStringLiteral("Леса, пещеры и т.д.")), "ForestRadioButton");
  LabComboBox = MapList("LabComboBox");
  CastleComboBox = MapList("CastleComboBox");
  ForestComboBox = MapList("ForestComboBox");
  CastleComboBox->setEnabled(false);
  ForestComboBox->setEnabled(false);

  auto* maps = new QGroupBox(QStringLiteral("Карта"));
  maps->setObjectName(QStringLiteral("MapGroup"));
  auto* mapLayout = new QFormLayout(maps);
  mapLayout->addRow(LabRadioButton, LabComboBox);
  mapLayout->addRow(CastleRadioButton, CastleComboBox);
  mapLayout->addRow(ForestRadioButton, ForestComboBox);

  WhiteCheckBox = Box("WhiteCheckBox", "Белую дверь (1)", true);
  RedCheckBox = Box("RedCheckBox", "Красную дверь (2)", true);
  BlueCheckBox = Box("BlueCheckBox", "Синюю дверь (3)", true);
  GreenCheckBox = Box("GreenCheckBox", "Зеленую дверь (4)", true);
  MetatlCheckBox = Box("MetatlCheckBox", "Железную дверь (5)", false);
  GoldCheckBox = Box("GoldCheckBox", "Золотую дверь (6)", false);
  SimpleCheckBox = Box("SimpleCheckBox", "Простую дверь (7)", true);
  AllDoorCheck = Box("AllDoorCheck", "Разрешить проход через все двери (9)", false);
  WaitReplyCheck = Box("WaitReplyCheck", "Не дожидаться ответа сервера", false);
  auto* doors = new QGroupBox(QStringLiteral("Проходить через"));
  doors->setObjectName(QStringLiteral("DoorsGroup"));
  auto* doorLayout = new QVBoxLayout(doors);
  for (int digit = 1; digit <= 7; ++digit)
    doorLayout->addWidget(DoorBox(digit));
  doorLayout->addWidget(AllDoorCheck);
  doorLayout->addWidget(WaitReplyCheck);

  CellSizeSpin = Named(new QSpinBox, "CellSizeSpin");
  CellSizeSpin->setRange(kCellSizeMin, kCellSizeMax);
  CellSizeSpin->setValue(kCellSizeDefault);
  CellSizeSpin->setKeyboardTracking(true);
  BlendCheck = Box("BlendCheck", "Испол. прозрачность (*)", false);
  BlendTrackBar = Named(new QSlider(Qt::Horizontal), "BlendTrackBar");
  BlendTrackBar->setRange(0, 255);
  BlendTrackBar->setTickInterval(8);
  BlendTrackBar->setTickPosition(QSlider::TicksBothSides);
  BlendTrackBar->setPageStep(2);
  BlendTrackBar->setEnabled(false);
  StayOnTopCheckBox = Box("StayOnTopCheckBox", "Оставатся на верху", false);
  LoadImagesCheckBox = Box("LoadImagesCheckBox", "Загружать картинки", true);
  LangCombo = Named(new QComboBox, "LangCombo");

  auto* view = new QGroupBox(QStringLiteral("Вид"));
  view->setObjectName(QStringLiteral("ViewGroup"));
  auto* viewLayout = new QFormLayout(view);
  viewLayout->addRow(Named(new QLabel(QStringLiteral("Размер клетки")), "CellSizeLabel"),
                     CellSizeSpin);
  viewLayout->addRow(BlendCheck);
  viewLayout->addRow(BlendTrackBar);
  viewLayout->addRow(StayOnTopCheckBox);
  viewLayout->addRow(LoadImagesCheckBox);
  viewLayout->addRow(Named(new QLabel(QStringLiteral("Язык")), "LangLabel"), LangCombo);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(maps);
  layout->addWidget(doors);
  layout->addWidget(view);
  layout->addStretch(1);
}

QString TSettingsPage::MapName(TMapKind kind, int index) const {
  const QComboBox* const boxes[] = {LabComboBox, CastleComboBox, ForestComboBox};
  return boxes[kind]->itemText(index);
}

QCheckBox* TSettingsPage::DoorBox(int digit) const {
  QCheckBox* const boxes[] = {WhiteCheckBox,  RedCheckBox,  BlueCheckBox,  GreenCheckBox,
                              MetatlCheckBox, GoldCheckBox, SimpleCheckBox};
  return digit >= 1 && digit <= 7 ? boxes[digit - 1] : nullptr;
}

}  // namespace kronvel
