#pragma once

#include <QMessageBox>
#include <QString>
#include <optional>

#include "core/Result.h"

class QWidget;

namespace kronvel {

// The questions, messages and input boxes of the windows. The windows ask
// through this, so that what is asked and what the answer does can be
// followed without a person at the screen.
class TUserPrompts {
 public:
  virtual ~TUserPrompts() = default;

  // A message with one OK button.
  virtual void Tell(QMessageBox::Icon icon, const QString& caption, const QString& text) = 0;
  // A question; the button pressed (Cancel or No when the box is closed).
  virtual QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& caption,
                                          const QString& text,
                                          QMessageBox::StandardButtons buttons) = 0;
  // A one-line input box with a proposed text; nothing on Cancel.
  virtual std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                         const QString& proposed) = 0;
};

// Modal message boxes and input boxes owned by a window (or by none).
class TMessageBoxPrompts : public TUserPrompts {
 public:
  explicit TMessageBoxPrompts(QWidget* owner) : Owner(owner) {}
  void SetOwner(QWidget* owner) { Owner = owner; }

  void Tell(QMessageBox::Icon icon, const QString& caption, const QString& text) override;
  QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& caption,
                                  const QString& text,
                                  QMessageBox::StandardButtons buttons) override;
  std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                 const QString& proposed) override;

 private:
  QWidget* Owner;
};

// A settings write that was refused: a warning with the reason, so that a
// change that did not reach the file is not taken for saved.
void TellIfFailed(TUserPrompts& prompts, const TStatus& status);

}  // namespace kronvel
