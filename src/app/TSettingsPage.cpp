/*
 * Builds the settings page's controls, turns their Qt signals into the page's own, and gives the
 * window typed access to their values. The constructor creates the controls with their starting
 * values and connects them last, so setting those values emits none of the page's signals. Later
 * calls find a control through small lookup arrays, by map kind, door digit or option number, so
 * the order of each array is part of the contract. Most setters go through the ordinary Qt setters
 * and so fire signals on a change; the quiet ones block the signals or set a value whose signal is
 * not connected.
 */
#include "app/TSettingsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>

#include "app/NamedControl.h"
#include "app/TLanguageWindows.h"
#include "map/MapDrawRules.h"

namespace kronvel {
namespace {

// The state is set before the caller can connect anything to the box, so the starting check is
// never reported as a change.
QCheckBox* Box(const char* name, const char* caption, bool checked) {
  auto* box = Named(new QCheckBox(QString::fromUtf8(caption)), name);
  box->setChecked(checked);
  return box;
}

// The width follows a fixed 12 characters and not the longest item, so long map names added later
// do not widen the page.
QComboBox* MapList(const char* name) {
  auto* box = Named(new QComboBox, name);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  box->setMinimumContentsLength(12);
  return box;
}

}  // namespace

// Creates the controls group by group without a parent; adding them to a layout hands them to the
// group box, and the page's own layout takes the groups, so Qt deletes them with the page. No kind
// button is checked here: that is left to SetOption or ShowKindWhenNoneChecked.
TSettingsPage::TSettingsPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SetupsPage"));
  LabRadioButton = Named(new QRadioButton(QStringLiteral("Лабиринт")), "LabRadioButton");
  CastleRadioButton = Named(new QRadioButton(QStringLiteral("Штурм Замка")), "CastleRadioButton");
  ForestRadioButton =
      Named(new QRadioButton(QStringLiteral("Леса, пещеры и т.д.")), "ForestRadioButton");
  LabComboBox = MapList("LabComboBox");
  CastleComboBox = MapList("CastleComboBox");
  ForestComboBox = MapList("ForestComboBox");
  // Only the labyrinth list starts usable; EnableMapBoxOf moves this when a kind is chosen.
  CastleComboBox->setEnabled(false);
  ForestComboBox->setEnabled(false);

  auto* maps = new QGroupBox(QStringLiteral("Карта"));
  // ShowGroupTitles finds the three group boxes again by these object names, so a name changed
  // here must be changed there too.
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
  // DoorBox gives the boxes in digit order, which matches the numbers in the captions. The seven
  // boxes must exist by now, since it reads the member pointers.
  for (int digit = 1; digit <= 7; ++digit)
    doorLayout->addWidget(DoorBox(digit));
  doorLayout->addWidget(AllDoorCheck);
  doorLayout->addWidget(WaitReplyCheck);

  CellSizeSpin = Named(new QSpinBox, "CellSizeSpin");
  CellSizeSpin->setRange(kCellSizeMin, kCellSizeMax);
  CellSizeSpin->setValue(kCellSizeDefault);
  // With keyboard tracking the text signal comes at each accepted keystroke, not only when the box
  // loses focus or Enter is pressed.
  CellSizeSpin->setKeyboardTracking(true);
  BlendCheck = Box("BlendCheck", "Испол. прозрачность (*)", false);
  BlendTrackBar = Named(new QSlider(Qt::Horizontal), "BlendTrackBar");
  BlendTrackBar->setRange(0, 255);
  BlendTrackBar->setTickInterval(8);
  BlendTrackBar->setTickPosition(QSlider::TicksBothSides);
  BlendTrackBar->setPageStep(2);
  // Matches the unchecked transparency box above; the slider stays disabled until
  // SetBlendPositionEnabled is called.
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
  // The stretch takes the spare height, so the groups stay together at the top.
  layout->addStretch(1);
  ConnectSignals();
}

// Chooses the Qt signal for each control by when it fires: toggled and valueChanged also report
// changes made by code, while activated reports only a choice made by the user.
void TSettingsPage::ConnectSignals() {
  for (const TMapKind kind : {mkLabyrinth, mkCastle, mkForest}) {
    connect(KindButton(kind), &QRadioButton::toggled, this, [this, kind](bool checked) {
      // Changing the kind toggles two buttons, the one left and the one entered. Passing on only
      // the checked one gives a single MapKindChosen for each change.
      if (checked)
        emit MapKindChosen(kind);
    });
    connect(MapBox(kind), &QComboBox::activated, this,
            [this, kind](int index) { emit MapChosen(kind, index); });
  }
  connect(CellSizeSpin, &QSpinBox::textChanged, this, &TSettingsPage::CellSizeTextChanged);
  connect(BlendCheck, &QCheckBox::toggled, this, &TSettingsPage::BlendToggled);
  connect(BlendTrackBar, &QSlider::valueChanged, this, &TSettingsPage::BlendPositionChanged);
  // The all-doors box is left out of this list because it has a signal of its own.
  for (QCheckBox* box : {WaitReplyCheck, WhiteCheckBox, RedCheckBox, BlueCheckBox, GreenCheckBox,
                         GoldCheckBox, SimpleCheckBox, MetatlCheckBox}) {
    connect(box, &QCheckBox::toggled, this, &TSettingsPage::OptionToggled);
  }
  connect(AllDoorCheck, &QCheckBox::toggled, this, &TSettingsPage::AllDoorsToggled);
  connect(StayOnTopCheckBox, &QCheckBox::toggled, this, &TSettingsPage::StayOnTopToggled);
  connect(LoadImagesCheckBox, &QCheckBox::toggled, this, &TSettingsPage::LoadImagesToggled);
  connect(LangCombo, &QComboBox::activated, this, &TSettingsPage::LanguageChosen);
}

// The array must follow the order of TOptionControl, which is not the order of the door digits:
// the iron door is digit 5 but option 7, after the gold and simple doors. The index is not
// checked, so control must be one of the enum's values.
QAbstractButton* TSettingsPage::OptionButton(TOptionControl control) const {
  QAbstractButton* const options[kOptionControls] = {
      WaitReplyCheck, WhiteCheckBox,     RedCheckBox,       BlueCheckBox,      GreenCheckBox,
      GoldCheckBox,   SimpleCheckBox,    MetatlCheckBox,    AllDoorCheck,      BlendCheck,
      LabRadioButton, CastleRadioButton, ForestRadioButton, LoadImagesCheckBox};
  return options[control];
}

bool TSettingsPage::Option(TOptionControl control) const {
  return OptionButton(control)->isChecked();
}

// Setting the state a button already has emits nothing. A checked kind button cannot be cleared
// with false, as Qt keeps one button of an exclusive set checked; checking another kind clears it.
void TSettingsPage::SetOption(TOptionControl control, bool checked) {
  OptionButton(control)->setChecked(checked);
}

TKeyOptions TSettingsPage::KeyOptions() const {
  TKeyOptions options;
  options.WaitReplyCheck = WaitReplyCheck->isChecked();
  // The door values are filled in by position, in digit order with the all-doors permission last,
  // so this list must follow the member order of TDoorOptions.
  options.Doors = {WhiteCheckBox->isChecked(),  RedCheckBox->isChecked(),
                   BlueCheckBox->isChecked(),   GreenCheckBox->isChecked(),
                   MetatlCheckBox->isChecked(), GoldCheckBox->isChecked(),
                   SimpleCheckBox->isChecked(), AllDoorCheck->isChecked()};
  options.BlendCheck = BlendCheck->isChecked();
  options.BlendTrackBar = BlendTrackBar->value();
  return options;
}

// Sets the controls one after another, each change emitting its signal at once. A slot that calls
// KeyOptions meanwhile sees new values in the controls already set and old ones in the rest.
void TSettingsPage::SetKeyOptions(const TKeyOptions& options) {
  WaitReplyCheck->setChecked(options.WaitReplyCheck);
  const TDoorOptions& d = options.Doors;
  const bool doors[] = {d.WhiteCheckBox,  d.RedCheckBox,  d.BlueCheckBox,  d.GreenCheckBox,
                        d.MetatlCheckBox, d.GoldCheckBox, d.SimpleCheckBox};
  // Digit 5 takes doors[4], the iron door, and DoorBox(5) returns that same box; the two arrays
  // must keep the same order.
  for (int digit = 1; digit <= 7; ++digit)
    DoorBox(digit)->setChecked(doors[digit - 1]);
  AllDoorCheck->setChecked(d.AllDoorCheck);
  BlendCheck->setChecked(options.BlendCheck);
  BlendTrackBar->setValue(options.BlendTrackBar);
}

// Indexed by the kind's number, so the order has to be labyrinth, castle, forest, as in MapBox and
// MapName.
QRadioButton* TSettingsPage::KindButton(TMapKind kind) const {
  QRadioButton* const buttons[] = {LabRadioButton, CastleRadioButton, ForestRadioButton};
  return buttons[kind];
}

void TSettingsPage::ShowKindWhenNoneChecked(TMapKind kind) {
  for (const TMapKind each : {mkLabyrinth, mkCastle, mkForest}) {
    if (KindButton(each)->isChecked())
      return;
  }
  QRadioButton* shown = KindButton(kind);
  // Blocking this one button is enough: no other kind is checked at this point, so none gets
  // toggled off. As MapKindChosen is not emitted, the caller must do whatever its slot would have
  // done.
  const QSignalBlocker blocker(shown);
  shown->setChecked(true);
}

QString TSettingsPage::KindCaption(TMapKind kind) const {
  // In Qt an ampersand in a button's text marks the shortcut letter; every ampersand is removed.
  return KindButton(kind)->text().remove(QLatin1Char('&'));
}

void TSettingsPage::EnableMapBoxOf(TMapKind kind) {
  for (const TMapKind each : {mkLabyrinth, mkCastle, mkForest})
    MapBox(each)->setEnabled(each == kind);
}

QComboBox* TSettingsPage::MapBox(TMapKind kind) const {
  QComboBox* const boxes[] = {LabComboBox, CastleComboBox, ForestComboBox};
  return boxes[kind];
}

// Gives -1 when nothing is selected, as in an empty list.
int TSettingsPage::MapIndex(TMapKind kind) const {
  return MapBox(kind)->currentIndex();
}

int TSettingsPage::MapCount(TMapKind kind) const {
  return MapBox(kind)->count();
}

void TSettingsPage::SelectMap(TMapKind kind, int index) {
  MapBox(kind)->setCurrentIndex(index);
}

QString TSettingsPage::SelectedMapName(TMapKind kind) const {
  return MapBox(kind)->currentText();
}

QString TSettingsPage::CellSizeText() const {
  return CellSizeSpin->text();
}

void TSettingsPage::SetCellSizeQuietly(int cellSize) {
  // The blocker lasts to the end of the method, so CellSizeTextChanged is not emitted and the
  // caller must apply the size itself. The box still limits the value to its range.
  const QSignalBlocker quiet(CellSizeSpin);
  CellSizeSpin->setValue(cellSize);
}

// The box stops at the ends of its range, so a step beyond the largest size changes nothing and
// emits no signal.
void TSettingsPage::StepCellSize(int delta) {
  CellSizeSpin->setValue(CellSizeSpin->value() + delta);
}

// The text field inside a spin box is a child of it, so focus there counts as well. The widget
// must not be null, because its parent is read.
bool TSettingsPage::CellSizeHasFocus(const QWidget* focused) const {
  return focused == CellSizeSpin || focused->parent() == CellSizeSpin;
}

// Disabled boxes keep their checks, so the single permissions are unchanged when they are enabled
// again. The all-doors box is not touched and can still be used.
void TSettingsPage::SetDoorBoxesEnabled(bool enabled) {
  for (int digit = 1; digit <= 7; ++digit)
    DoorBox(digit)->setEnabled(enabled);
}

int TSettingsPage::BlendPosition() const {
  return BlendTrackBar->value();
}

void TSettingsPage::SetBlendPosition(int position) {
  BlendTrackBar->setValue(position);
}

void TSettingsPage::SetBlendPositionEnabled(bool enabled) {
  BlendTrackBar->setEnabled(enabled);
}

bool TSettingsPage::StayOnTop() const {
  return StayOnTopCheckBox->isChecked();
}

void TSettingsPage::SetStayOnTop(bool onTop) {
  StayOnTopCheckBox->setChecked(onTop);
}

void TSettingsPage::FillLanguages(const std::string& langFolder, const QString& currentName) {
  FillLangCombo(*LangCombo, langFolder, currentName);
}

QString TSettingsPage::LanguageName() const {
  return LangCombo->currentText();
}

void TSettingsPage::ShowGroupTitles(const QString& maps, const QString& doors,
                                    const QString& view) {
  // The title pointers refer to the caller's strings and are used only during this call. A name
  // with no matching group box is skipped.
  const std::pair<const char*, const QString*> groups[] = {
      {"MapGroup", &maps}, {"DoorsGroup", &doors}, {"ViewGroup", &view}};
  for (const auto& [name, title] : groups) {
    if (auto* box = findChild<QGroupBox*>(QString::fromUtf8(name)))
      box->setTitle(*title);
  }
}

QString TSettingsPage::MapName(TMapKind kind, int index) const {
  const QComboBox* const boxes[] = {LabComboBox, CastleComboBox, ForestComboBox};
  return boxes[kind]->itemText(index);
}

QCheckBox* TSettingsPage::DoorBox(int digit) const {
  QCheckBox* const boxes[] = {WhiteCheckBox,  RedCheckBox,  BlueCheckBox,  GreenCheckBox,
                              MetatlCheckBox, GoldCheckBox, SimpleCheckBox};
  // A digit outside 1..7 gives null; the loops in this class stay within that range.
  return digit >= 1 && digit <= 7 ? boxes[digit - 1] : nullptr;
}

}  // namespace kronvel
