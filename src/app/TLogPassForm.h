#pragma once

#include <QDialog>
#include <string>

#include "app/TSettings.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace kronvel {

class TKeyChain;
class TLabeledEdit;
class TUserDialogs;

// The nick and password dialog. It shows what Login holds when it is shown;
// "Изменить" writes the three values and closes, "Закрыть" closes without
// writing. Created once, owned by the main window, reused for every showing.
class TLogPassForm : public QDialog {
  Q_OBJECT

 public:
  TLogPassForm(TSettings& settings, TKeyChain& keys, TUserDialogs& prompts,
               QWidget* parent = nullptr);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void SaveButtonClick();

  TSettings& Settings;
  TKeyChain& Keys;
  TUserDialogs& Prompts;

  TLabeledEdit* NickEdit = nullptr;
  TLabeledEdit* PassEdit = nullptr;
  QPushButton* SaveButton = nullptr;
  QPushButton* CloseButton = nullptr;
  QCheckBox* ShowAtNextTimeCheck = nullptr;
  QLabel* WarnLabel = nullptr;
};

// The login button and menu item are enabled when there is a password to
// log in with, or when the external browser is followed (its login command
// attaches to the browser instead).
bool LoginControlsEnabled(const std::string& password, bool externalBrowserMode);

// What the main window does after the dialog: takes the nick and password
// it logs in with and enables or disables its login controls.
class TLoginHost {
 public:
  virtual ~TLoginHost() = default;
  virtual bool IsSDI() const = 0;
  virtual void SetLoginValues(const std::string& nick, const std::string& password) = 0;
  virtual void SetLoginControlsEnabled(bool enabled) = 0;
};

// The "Ник и Пароль" command: the dialog modally, then the main window's
// nick, password and login controls from what is stored now.
void LogPassItemClick(TLogPassForm& form, TIniFile& settings, TKeyChain& keys, TLoginHost& host);

}  // namespace kronvel
