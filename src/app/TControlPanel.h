#pragma once

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kronvel {

class TMapModel;

// The control panel under the map and the browser: the level box, the
// exits, descents and traps lists, the coordinates, the key focus memo and
// the login and close buttons.
class TControlPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TControlPanel(QWidget* parent = nullptr);

  // The position display: the exits, descents and traps lists and the
  // coordinates of the model's maps, shown again by the panel itself
  // whenever a change may alter them (see PositionShownAgain).
  void FollowPositionOf(const TMapModel& maps);
  // Shows the position display again, as in a language just loaded.
  void ShowPosition();

  QSpinBox* LvlSpin;
  QLineEdit* LabExitEdit;
  QPlainTextEdit* LabDownMemo;
  QPlainTextEdit* LabOblomMemo;
  QLineEdit* CurCooEdit;
  QPlainTextEdit* FocusMemo;
  QPushButton* WalkButton;  // "Идти по маршруту"
  QPushButton* LogButton;
  QPushButton* CloseButton;

 signals:
  // The position display's line of the status bar: the known share of the
  // shown level.
  void PositionStatusChanged(const QString& text);

 private:
  const TMapModel* PositionMaps = nullptr;
};

}  // namespace kronvel
