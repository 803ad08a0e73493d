#pragma once

#include <QWidget>

#include "map/MapRecords.h"

class QCheckBox;
class QComboBox;
class QRadioButton;
class QSlider;
class QSpinBox;

namespace kronvel {

// The settings page on the left of the main window: map kind and map, door
// permissions, cell size, transparency and the window options. The controls
// carry the names data.ini and the language files know them by.
class TSettingsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TSettingsPage(QWidget* parent = nullptr);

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

  // A map of a kind as its selection box names it.
  QString MapName(TMapKind kind, int index) const;

  // The seven door boxes, in the order of their digits 1..7.
  QCheckBox* DoorBox(int digit) const;
};

}  // namespace kronvel
