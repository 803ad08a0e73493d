#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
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

  // The levels a route visits, in its order, shown under the level box with
  // `tip` as the box's and their tooltip; nothing shown for none.
  void ShowRouteLevels(const QStringList& levels, const QString& tip);
  QString RouteLevelsText() const;
  bool RouteLevelsShown() const;

  QSpinBox* LvlSpin;
  QLineEdit* LabExitEdit;
  QPlainTextEdit* LabDownMemo;
  QPlainTextEdit* LabOblomMemo;
  QLineEdit* CurCooEdit;
  QPlainTextEdit* FocusMemo;
  QPushButton* WalkButton;  // "Идти по маршруту"
  QPushButton* LogButton;
  QPushButton* CloseButton;

 private:
  QLabel* RouteLevels;
};

}  // namespace kronvel
