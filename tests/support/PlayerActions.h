#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <stdexcept>
#include <string>

#include "app/TLootTab.h"
#include "app/TMainForm.h"
#include "app/TMarkersTab.h"
#include "app/TSettingsPage.h"
#include "view/TMapGrid.h"

namespace kronvel::test {

// What a player does with the window's controls, for tests that drive the
// window as he does, and the window's parts as he finds them on screen.

// A part of the window found by its type (and name); a test that does not
// find it fails at once.
template <class TPart>
TPart& Part(const QObject& window, const char* name = nullptr) {
  TPart* part = name == nullptr ? window.findChild<TPart*>()
                                : window.findChild<TPart*>(QString::fromUtf8(name));
  if (part == nullptr)
    throw std::logic_error(std::string("the window has no ") + (name ? name : "such part"));
  return *part;
}

inline TMapGrid& Grid(const TMainForm& form) {
  return Part<TMapGrid>(form, "MapGrid");
}
inline TSettingsPage& Setups(const TMainForm& form) {
  return Part<TSettingsPage>(form);
}
// A control of the settings page (or of the window holding it), found by the
// name data.ini keeps its state under.
template <class TControl>
TControl* SetupsControl(const QObject& page, const char* name) {
  return &Part<TControl>(page, name);
}
// The door box of a digit 1..7.
inline QCheckBox* DoorBox(const QObject& page, int digit) {
  static const char* const kNames[] = {"WhiteCheckBox", "RedCheckBox",    "BlueCheckBox",
                                       "GreenCheckBox", "MetatlCheckBox", "GoldCheckBox",
                                       "SimpleCheckBox"};
  return SetupsControl<QCheckBox>(page, kNames[digit - 1]);
}
inline TLootTab& Loot(const TMainForm& form) {
  return Part<TLootTab>(form);
}
inline TMarkersTab& MarkerPage(const TMainForm& form) {
  return Part<TMarkersTab>(form);
}
inline QTimer& AutoSaveTimer(const TMainForm& form) {
  return Part<QTimer>(form, "AutoSaveTimer");
}
inline QTimer& StaminaTimer(const TMainForm& form) {
  return Part<QTimer>(form, "StaminaTimer");
}

// The player picks map `index` in the selection box of a kind.
inline void ChooseMap(TMainForm& form, TMapKind kind, int index) {
  static const char* const kBoxes[] = {"LabComboBox", "CastleComboBox", "ForestComboBox"};
  QComboBox* box = SetupsControl<QComboBox>(form, kBoxes[kind]);
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// The player checks the button of a map kind.
inline void ChooseKind(TMainForm& form, TMapKind kind) {
  static const char* const kButtons[] = {"LabRadioButton", "CastleRadioButton",
                                         "ForestRadioButton"};
  SetupsControl<QRadioButton>(form, kButtons[kind])->setChecked(true);
}

// The timer's interval ran out, once.
inline void Tick(QTimer& timer) {
  QMetaObject::invokeMethod(&timer, "timeout");
}

}  // namespace kronvel::test
