#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "app/TStartUpSequence.h"
#include "map/MapRecords.h"
#include "route/KeyControl.h"

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace kronvel {

// The settings page on the left of the main window: map kind and map, door
// permissions, cell size, transparency and the window options. The controls
// carry the names data.ini and the language files know them by; the window
// asks the page for their values and sets them, and hears the player's
// changes through its signals.
class TSettingsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TSettingsPage(QWidget* parent = nullptr);

  // The option boxes and kind buttons; setting one that changes emits its
  // signal, as a click would.
  bool Option(TOptionControl control) const;
  void SetOption(TOptionControl control, bool checked);
  // The door and transparency options the key commands read and set.
  TKeyOptions KeyOptions() const;
  void SetKeyOptions(const TKeyOptions& options);
  // The kind button of the kind shown is checked, without its signal, when
  // none is (the first start).
  void ShowKindWhenNoneChecked(TMapKind kind);
  // The kind button's caption without its accelerator mark.
  QString KindCaption(TMapKind kind) const;
  // Only the selection box of the kind chosen can be used.
  void EnableMapBoxOf(TMapKind kind);

  // The selection boxes of the maps of each kind.
  int MapIndex(TMapKind kind) const;
  int MapCount(TMapKind kind) const;
  // Selects without the box's signal, which a player's choice alone emits.
  void SelectMap(TMapKind kind, int index);
  // A map of a kind as its selection box names it, and the one selected.
  QString MapName(TMapKind kind, int index) const;
  QString SelectedMapName(TMapKind kind) const;

  // The cell size box: its text as typed, its value set quietly, or changed
  // by steps as the player's typing would.
  QString CellSizeText() const;
  void SetCellSizeQuietly(int cellSize);
  void StepCellSize(int delta);
  bool CellSizeHasFocus(const QWidget* focused) const;
  // The door boxes 1..7 can be used unless all doors are allowed.
  void SetDoorBoxesEnabled(bool enabled);

  int BlendPosition() const;
  void SetBlendPosition(int position);
  void SetBlendPositionEnabled(bool enabled);
  bool StayOnTop() const;
  void SetStayOnTop(bool onTop);

  // The language box: the languages of the folder, the one in use selected.
  void FillLanguages(const std::string& langFolder, const QString& currentName);
  QString LanguageName() const;
  // The titles of the three groups in the language in use.
  void ShowGroupTitles(const QString& maps, const QString& doors, const QString& view);

 signals:
  void MapKindChosen(TMapKind kind);
  void MapChosen(TMapKind kind, int index);
  void CellSizeTextChanged();
  void BlendToggled();
  void BlendPositionChanged();
  // One of the door boxes or the wait-reply box changed.
  void OptionToggled();
  void AllDoorsToggled();
  void StayOnTopToggled();
  void LoadImagesToggled(bool load);
  void LanguageChosen();

 private:
  QCheckBox* DoorBox(int digit) const;
  QAbstractButton* OptionButton(TOptionControl control) const;
  QRadioButton* KindButton(TMapKind kind) const;
  QComboBox* MapBox(TMapKind kind) const;
  void ConnectSignals();

  QRadioButton* LabRadioButton;
  QRadioButton* CastleRadioButton;
  QRadioButton* ForestRadioButton;
  QComboBox* LabComboBox;
  QComboBox* CastleComboBox;
  QComboBox* ForestComboBox;
  QCheckBox* WhiteCheckBox;
  QCheckBox* RedCheckBox;
  QCheckBox* BlueCheckBox;
  QCheckBox* GreenCheckBox;
  QCheckBox* MetatlCheckBox;
  QCheckBox* GoldCheckBox;
  QCheckBox* SimpleCheckBox;
  QCheckBox* AllDoorCheck;
  QCheckBox* WaitReplyCheck;
  QSpinBox* CellSizeSpin;
  QCheckBox* BlendCheck;
  QSlider* BlendTrackBar;
  QCheckBox* StayOnTopCheckBox;
  QCheckBox* LoadImagesCheckBox;
  QComboBox* LangCombo;
};

}  // namespace kronvel
