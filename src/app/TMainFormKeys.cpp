// The main window's keys: the key-up handler of the window, the map grid and
// the focus memo, and the character keys of the read-only fields under the
// map. What a key does is decided by the keyboard control; the window reads
// its controls for it and carries the decision out.
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSlider>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>

#include "app/DoorNames.h"
#include "app/QtLangText.h"
#include "app/TControlPanel.h"
#include "app/TMainForm.h"
#include "app/TRouteCommands.h"
#include "app/TSettingsPage.h"
#include "browser/TGameLink.h"
#include "pages/CollectedLoot.h"
#include "route/KeyControl.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

// How long the reason of a refused step stays in the status bar.
constexpr int kStepRefusalShownMs = 5000;

QString StepRefusalText(const TStepRefusalReason& reason) {
  switch (reason.Kind) {
    case srWall:
      return LangQ("MainForm.StepRefusedWall", "Шаг не сделан: там стена");
    case srMapEdge:
      return LangQ("MainForm.StepRefusedMapEdge", "Шаг не сделан: там край карты");
    case srDoor:
      return LangQ("MainForm.StepRefusedDoor", "%1 не отмечена в «Проходить через»")
          .arg(DoorName(reason.Door));
    case srPositionUnknown:
      return TRouteCommands::PositionUnknownText();
    case srNone:
      break;
  }
  return {};
}

// The virtual key codes the keyboard control is written in.
int VirtualKeyOf(const QKeyEvent& event) {
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  switch (event.key()) {
    case Qt::Key_Up:
      return kKeyUp;
    case Qt::Key_Down:
      return kKeyDown;
    case Qt::Key_Left:
      return kKeyLeft;
    case Qt::Key_Right:
      return kKeyRight;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kKeyEnter;
    case Qt::Key_End:
      return kKeyEnd;
    case Qt::Key_Space:
      return kKeySpace;
    case Qt::Key_F1:
      return kKeyF1;
    case Qt::Key_F2:
      return kKeyF2;
    case Qt::Key_0:
      return keypad ? kKeyNumpad0 : '0';
    case Qt::Key_Insert:
      return keypad ? kKeyNumpad0 : 45;  // keypad 0 without num lock
    default:
      return event.key() < 0x80 ? event.key() : 0;
  }
}

void ToggleCollapsed(QSplitter* splitter, int index, QList<int>& saved) {
  QList<int> sizes = splitter->sizes();
  if (sizes[index] == 0) {
    splitter->setSizes(saved.isEmpty() ? QList<int>{1, 1} : saved);
  } else {
    saved = sizes;
    const int total = sizes[0] + sizes[1];
    sizes[index] = 0;
    sizes[1 - index] = total;
    splitter->setSizes(sizes);
  }
}

}  // namespace

TKeyOptions TMainForm::KeyOptions() const {
  return SettingsPage->KeyOptions();
}

// Setting a control that changes runs its handler, as a click would.
void TMainForm::SetKeyOptions(const TKeyOptions& options) {
  SettingsPage->SetKeyOptions(options);
}

void TMainForm::RunMoveActions(const TMoveOutcome& move, const std::optional<TFrameRef>& frame) {
  for (const TMoveAction& action : move.Actions) {
    switch (action.Kind) {
      case TMoveAction::akRunScript:
        if (frame)
          Parts.Game.RunScript(*frame, QString::fromStdString(action.Text));
        break;
      case TMoveAction::akShiftShownLevel:
        ControlPanel->ShowLevel(ControlPanel->ShownLevel() + action.Delta);
        break;
      case TMoveAction::akCollectLoot:
        if (AddCollectedLoot(Pages.GettingLut, action.Text))
          RefreshLootList();
        break;
    }
  }
}

TKeyFocus TMainForm::KeyFocus() const {
  const QWidget* focused = focusWidget();
  if (focused == nullptr)
    return kfOther;
  if (SettingsPage->CellSizeHasFocus(focused))
    return kfCellSizeSpin;
  if (focused->objectName() == QLatin1String("URLEdit"))
    return kfURLEdit;
  const auto within = [focused](const QWidget* area) {
    return focused == area || area->isAncestorOf(focused);
  };
  if (within(MapGrid) || ControlPanel->IsKeyField(focused) || within(BrowserArea))
    return kfOther;
  return kfArrowControl;
}

bool TMainForm::FormKeyUp(QKeyEvent* event) {
  TKeyUpInput input;
  input.Key = VirtualKeyOf(*event);
  input.Alt = event->modifiers().testFlag(Qt::AltModifier);
  input.Focus = KeyFocus();
  input.Options = KeyOptions();
  input.Player = ReadPlayerState(Model.Store());
  const std::optional<TFrameRef> frame = Parts.Game.FindMoveFrame();
  input.HasMoveDocument = frame.has_value();
  const TKeyUpDecision decision = DecideKeyUp(input);
  if (decision.Refusal.Kind != srNone)
    statusBar()->showMessage(StepRefusalText(decision.Refusal), kStepRefusalShownMs);
  if (decision.ToggleConfigPanel)
    ToggleCollapsed(ConfigSplitter, 0, ConfigSizes);
  if (decision.ToggleMapPanel)
    ToggleCollapsed(MapSplitter, 1, MapSizes);
  if (!decision.Consumed) {
    if (decision.PositionDisplay)
      ShowPositionDisplay();
    return false;
  }
  ApplyPosition(Model, decision.Move);
  RunMoveActions(decision.Move, frame);
  Parts.MapServer.OwnPlayerMoved(decision.OwnPlayerX, decision.OwnPlayerY);
  return true;
}

bool TMainForm::FieldKeyPress(const QString& text, const QWidget* field) {
  if (text.size() != 1 || text[0].unicode() >= 0x80)
    return false;
  const TCharSource source = ControlPanel->CharSourceOf(field);
  const TCharDecision decision =
      DecideCharacter(static_cast<char>(text[0].unicode()), source, KeyOptions());
  if (!decision.Changed)
    return false;
  SetKeyOptions(decision.Options);
  return true;
}

bool TMainForm::eventFilter(QObject* watched, QEvent* event) {
  // A key held while the window lost the keyboard to another window is
  // released there, or here without its press.
  if (event->type() == QEvent::WindowDeactivate && watched == this)
    KeysPressedHere.clear();
  if (event->type() != QEvent::KeyRelease && event->type() != QEvent::KeyPress)
    return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (widget == nullptr || widget->window() != this)
    return false;
  auto* key = static_cast<QKeyEvent*>(event);
  // Ctrl with "+" or "-" zooms the map (a menu shortcut): never the game's
  // "+" or "-".
  if (key->modifiers().testFlag(Qt::ControlModifier) &&
      (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus || key->key() == Qt::Key_Equal)) {
    return false;
  }
  // Each key once, at the control that has the focus (or the window).
  const QWidget* focused = focusWidget();
  if (widget != (focused != nullptr ? focused : this))
    return false;
  if (event->type() == QEvent::KeyPress) {
    // Any key stops a walk, and does nothing else.
    if (RouteUnit->WalkGoesOn()) {
      RouteUnit->StopWalkByUser();
      return true;
    }
    KeysPressedHere.insert(key->key());
    return FieldKeyPress(key->text(), widget);
  }
  // The release of a key pressed in a message box, a prompt or a file
  // dialog (Enter closing it) belongs to that window, not to the game.
  if (!KeysPressedHere.remove(key->key()))
    return false;
  return FormKeyUp(key);
}

}  // namespace kronvel
