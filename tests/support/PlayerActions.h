#pragma once

#include <QComboBox>
#include <QMetaObject>
#include <QRadioButton>
#include <QTimer>

#include "app/TMainForm.h"
#include "app/TSettingsPage.h"

namespace kronvel::test {

// What a player does with the window's controls, for tests that drive the
// window as he does.

// The player picks map `index` in the selection box of a kind.
inline void ChooseMap(TMainForm& form, TMapKind kind, int index) {
  TSettingsPage& page = form.Setups();
  QComboBox* const boxes[] = {page.LabComboBox, page.CastleComboBox, page.ForestComboBox};
  QComboBox* box = boxes[kind];
  box->setCurrentIndex(index);
  emit box->activated(index);
}

// The player checks the button of a map kind.
inline void ChooseKind(TMainForm& form, TMapKind kind) {
  TSettingsPage& page = form.Setups();
  QRadioButton* const buttons[] = {page.LabRadioButton, page.CastleRadioButton,
                                   page.ForestRadioButton};
  buttons[kind]->setChecked(true);
}

// The timer's interval ran out, once.
inline void Tick(QTimer& timer) {
  QMetaObject::invokeMethod(&timer, "timeout");
}

}  // namespace kronvel::test
