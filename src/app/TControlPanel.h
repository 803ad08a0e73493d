#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kronvel {

// The control panel under the map and the browser: the level box, the
// exits, descents and traps lists, the coordinates, the key focus memo and
// the login and close buttons.
class TControlPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TControlPanel(QWidget* parent = nullptr);

  QSpinBox* LvlSpin;
  QLineEdit* LabExitEdit;
  QPlainTextEdit* LabDownMemo;
  QPlainTextEdit* LabOblomMemo;
  QLineEdit* CurCooEdit;
  QPlainTextEdit* FocusMemo;
  QPushButton* WalkButton;  // "Идти по маршруту"
  QPushButton* LogButton;
  QPushButton* CloseButton;
};

}  // namespace kronvel
