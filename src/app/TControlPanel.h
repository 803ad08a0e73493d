#pragma once

#include <QStringList>
#include <QWidget>

#include "route/KeyControl.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

namespace kronvel {

class TMapModel;

// The control panel under the map and the browser: the level box, the
// exits, descents and traps lists, the coordinates, the key focus memo and
// the login and close buttons. Its controls are its own: the window asks it
// for what the player set and hears what he pressed.
class TControlPanel : public QWidget {
  Q_OBJECT

 public:
  explicit TControlPanel(QWidget* parent = nullptr);

  // The levels a route visits, in its order, shown under the level box with
  // `tip` as the box's and their tooltip; nothing shown for none.
  void ShowRouteLevels(const QStringList& levels, const QString& tip);
  QString RouteLevelsText() const;
  bool RouteLevelsShown() const;

  // The level box: the level shown as the player set it, or the window.
  int ShownLevel() const;
  QString ShownLevelText() const;
  void ShowLevel(int level);
  void SetLevelRange(int lowest, int highest);
  void SetLevelBoxEnabled(bool enabled);
  // The box's tip: the levels a route across levels visits, or nothing.
  void SetLevelTip(const QString& tip);
  void SetLoginEnabled(bool enabled);

  // Which of the panel's read-only fields typed characters came to
  // (csOther: none of them), and whether a focused widget is the focus
  // field, whose keys walk the player.
  TCharSource CharSourceOf(const QWidget* field) const;
  bool IsKeyField(const QWidget* focused) const;

  // The position display: the exits, descents and traps lists and the
  // coordinates of the model's maps, shown again by the panel itself
  // whenever a change may alter them (see PositionShownAgain).
  void FollowPositionOf(const TMapModel& maps);
  // Shows the position display again, as in a language just loaded.
  void ShowPosition();

 signals:
  // The level box's text changed (typed or set).
  void LevelTextChanged();
  void WalkClicked();   // "Идти по маршруту"
  void LoginClicked();  // "Логин"
  void CloseClicked();  // "Закрыть"
  // The position display's line of the status bar: the known share of the
  // shown level.
  void PositionStatusChanged(const QString& text);

 private:
  QSpinBox* LvlSpin;
  QLineEdit* LabExitEdit;
  QPlainTextEdit* LabDownMemo;
  QPlainTextEdit* LabOblomMemo;
  QLineEdit* CurCooEdit;
  QPlainTextEdit* FocusMemo;
  QPushButton* WalkButton;
  QPushButton* LogButton;
  QPushButton* CloseButton;
  const TMapModel* PositionMaps = nullptr;
  QLabel* RouteLevels;
};

}  // namespace kronvel
