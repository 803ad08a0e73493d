/*
 * Edits the nick, the password and the start-up checkbox kept in the settings file, and hands the
 * stored login to the window that uses it. The constructor builds the controls once; showEvent
 * then calls FormShow at each showing asked for by the program, so the fields are read from the
 * file again. SaveButtonClick writes the values and closes the dialog only when no write failed.
 * LogPassItemClick waits for the dialog to close and reads the file afresh, so the host gets what
 * is stored whichever button ended it.
 */
#include "app/TLogPassForm.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/TLabeledEdit.h"
#include "app/TUserDialogs.h"
#include "settings/PasswordStore.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

constexpr int kDialogWidth = 330;

const char* const kWarningText =
    "Внимание! Эти сведения используются только для автоматического захода в игру по кнопке "
    "\"Login\" и ни куда и ни кому не передаются. Пароль можно не указывать. Эти данные будут "
    "хранится в файле data.ini.";

}  // namespace

TLogPassForm::TLogPassForm(TSettings& settings, TKeyChain& keys, TUserDialogs& prompts,
                           QWidget* parent)
    : QDialog(parent), Settings(settings), Keys(keys), Prompts(prompts) {
  setObjectName("LogPassForm");
  setWindowTitle("Ник и пароль");
  NickEdit = new TLabeledEdit("NickEdit", "Игровой ник:", this);
  PassEdit = new TLabeledEdit("PassEdit", "Игровой пароль:", this);
  PassEdit->Edit()->setEchoMode(QLineEdit::Password);
  // 42 is the character code of the asterisk, so the hidden password is drawn as a row of
  // asterisks.
  PassEdit->Edit()->setStyleSheet("lineedit-password-character: 42;");
  QFont bold = PassEdit->Edit()->font();
  bold.setBold(true);
  PassEdit->Edit()->setFont(bold);
  SaveButton = new QPushButton("Изменить", this);
  SaveButton->setObjectName("SaveButton");
  SaveButton->setDefault(true);
  CloseButton = new QPushButton("Закрыть", this);
  CloseButton->setObjectName("CloseButton");
  ShowAtNextTimeCheck = new QCheckBox("Не показывать больше при загрузке", this);
  ShowAtNextTimeCheck->setObjectName("ShowAtNextTimeCheck");
  WarnLabel = new QLabel(QString::fromUtf8(kWarningText), this);
  WarnLabel->setObjectName("WarnLabel");
  WarnLabel->setWordWrap(true);
  WarnLabel->setAlignment(Qt::AlignCenter);
  WarnLabel->setAutoFillBackground(true);
  QPalette colours = WarnLabel->palette();
  colours.setColor(QPalette::Window, Qt::black);
  colours.setColor(QPalette::WindowText, QColor(0, 255, 0));
  WarnLabel->setPalette(colours);
  WarnLabel->setMargin(6);

  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SaveButton);
  buttons->addWidget(CloseButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(NickEdit);
  layout->addWidget(PassEdit);
  layout->addWidget(ShowAtNextTimeCheck);
  layout->addLayout(buttons);
  layout->addWidget(WarnLabel);
  setFixedWidth(kDialogWidth);

  connect(SaveButton, &QPushButton::clicked, this, &TLogPassForm::SaveButtonClick);
  connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void TLogPassForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window brought back from the task bar keeps what is being edited.
  if (event->spontaneous())
    return;
  // The wrapped warning decides the height: all of its lines are shown.
  setFixedHeight(heightForWidth(width()));
  // The centring comes after the height is fixed, because it works from the size of the whole
  // frame. With no screen the window stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  FormShow();
}

void TLogPassForm::FormShow() {
  NickEdit->SetText(QString::fromStdString(ReadSetting(Settings.File(), setting::Nick)));
  ShowAtNextTimeCheck->setChecked(ReadSetting(Settings.File(), setting::DontShow));
  // The block is tested only for being there; the text for the box comes from ReadStoredPassword,
  // which also needs the key chain.
  const auto block = ReadSetting(Settings.File(), setting::Psw);
  // No stored password: the box keeps what it showed before.
  if (!block || block->empty())
    return;
  PassEdit->SetText(QString::fromStdString(ReadStoredPassword(Settings.File(), Keys)));
}

void TLogPassForm::SaveButtonClick() {
  // The list is evaluated from left to right and in full, so the nick and the password are still
  // written when the checkbox could not be.
  const TStatus writes[] = {
      WriteSetting(Settings.File(), setting::DontShow, ShowAtNextTimeCheck->isChecked()),
      WriteSetting(Settings.File(), setting::Nick, NickEdit->Text().toStdString()),
      StorePassword(Settings.File(), Keys, PassEdit->Text().toStdString()),
  };
  for (const TStatus& status : writes) {
    if (!status) {
      // Only the first failure is passed on, and the dialog stays open with the typed text. If the
      // nick and the password both fail, the status of the nick is the one checked.
      Settings.Check(status);
      return;
    }
  }
  accept();
}

bool LoginControlsEnabled(const std::string& password, bool externalBrowserMode) {
  return !password.empty() || externalBrowserMode;
}

void LogPassItemClick(TLogPassForm& form, TIniFile& settings, TKeyChain& keys, TLoginHost& host) {
  form.exec();
  const std::string password = ReadStoredPassword(settings, keys);
  host.SetLoginValues(ReadSetting(settings, setting::Nick), password);
  // With an empty password the controls are enabled when IsSDI() is true and disabled when it is
  // false.
  host.SetLoginControlsEnabled(LoginControlsEnabled(password, host.IsSDI()));
}

}  // namespace kronvel
