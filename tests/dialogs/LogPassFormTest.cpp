/*
 * Runs the nick and password dialog on a settings file in a temporary folder and checks what it
 * shows, what it writes and what it passes to the main window. Each test gets a new form; the
 * user's actions are queued first and run once the modal loop has started. Showing the form reads
 * the stored values, the save button writes them, and closing or rejecting leaves the file alone.
 * The last tests cover the rule for enabling the login controls and the menu command that applies
 * it.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "DialogFakes.h"
#include "app/TLabeledEdit.h"
#include "app/TLogPassForm.h"
#include "settings/PasswordStore.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

using test::TScriptedPrompts;
using test::TTempFolder;

class TRecordingLoginHost : public TLoginHost {
 public:
  bool IsSDI() const override { return SDI; }
  void SetLoginValues(const std::string& nick, const std::string& password) override {
    Nick = nick;
    Password = password;
  }
  void SetLoginControlsEnabled(bool enabled) override { Enabled = enabled; }

  bool SDI = false;
  std::string Nick = "unset";
  std::string Password = "unset";
  // Empty until the call arrives, so a call with false can be told from no call.
  std::optional<bool> Enabled;
};

class LogPassFormTest : public ::testing::Test {
 protected:
  template <class T>
  T* Control(const char* name) {
    // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
    // function that returns a pointer.
    T* control = Form.findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  QLineEdit* Nick() { return Control<TLabeledEdit>("NickEdit")->Edit(); }
  QLineEdit* Pass() { return Control<TLabeledEdit>("PassEdit")->Edit(); }
  // Shows the dialog modally and lets `user` act in it.
  void RunModal(const std::function<void()>& user) {
    // The zero timer fires only inside the event loop that exec starts, so `user` acts on a shown
    // dialog. It has to end the dialog by a click or a reject, or exec would not return.
    QTimer::singleShot(0, &Form, user);
    Form.exec();
  }

  // Members are built from top to bottom and destroyed in reverse. The form is given the settings,
  // keys and prompts, so it stays last.
  TTempFolder Folder;
  TIniFile Settings{Folder.Path("data.ini")};
  test::TMemoryKeySource KeyPlace;
  TKeyChain Keys{{&KeyPlace}};
  TScriptedPrompts Prompts;
  TLogPassForm Form{Settings, Keys, Prompts};
};

TEST_F(LogPassFormTest, ControlsAndTexts) {
  EXPECT_EQ(Form.windowTitle(), "Ник и пароль");
  EXPECT_EQ(Control<TLabeledEdit>("NickEdit")->Label()->text(), "Игровой ник:");
  EXPECT_EQ(Control<TLabeledEdit>("PassEdit")->Label()->text(), "Игровой пароль:");
  EXPECT_TRUE(Control<QPushButton>("SaveButton")->isDefault());
  EXPECT_EQ(Control<QPushButton>("SaveButton")->text(), "Изменить");
  EXPECT_EQ(Control<QPushButton>("CloseButton")->text(), "Закрыть");
  EXPECT_EQ(Control<QCheckBox>("ShowAtNextTimeCheck")->text(), "Не показывать больше при загрузке");
  EXPECT_TRUE(Control<QLabel>("WarnLabel")->text().startsWith("Внимание!"));
  EXPECT_TRUE(Pass()->font().bold());
  Pass()->setText("abc");
  EXPECT_EQ(Pass()->displayText(), "***");
}

TEST_F(LogPassFormTest, SaveWritesAllThreeSealed) {
  RunModal([this] {
    Nick()->setText("Странник");
    Pass()->setText("secret word");
    Control<QCheckBox>("ShowAtNextTimeCheck")->setChecked(true);
    Control<QPushButton>("SaveButton")->click();
  });

  EXPECT_EQ(Form.result(), QDialog::Accepted);
  EXPECT_TRUE(ReadSetting(Settings, setting::DontShow));
  EXPECT_EQ(ReadSetting(Settings, setting::Nick), "Странник");
  EXPECT_EQ(ReadStoredPassword(Settings, Keys), "secret word");
  // The raw file text is searched, since a password written openly would still pass the read-back
  // check above.
  EXPECT_EQ(Folder.Read("data.ini").find("secret"), std::string::npos);
}

TEST_F(LogPassFormTest, CloseAfterEditingWritesNothing) {
  ASSERT_TRUE(WriteSetting(Settings, setting::Nick, "Old"));
  const std::string before = Folder.Read("data.ini");
  RunModal([this] {
    EXPECT_EQ(Nick()->text(), "Old");
    Nick()->setText("New");
    Pass()->setText("pw");
    Control<QPushButton>("CloseButton")->click();
  });
  EXPECT_EQ(Form.result(), QDialog::Rejected);
  // Comparing the whole file catches a change to any key, not just to the nick.
  EXPECT_EQ(Folder.Read("data.ini"), before);
}

TEST_F(LogPassFormTest, ShowingReadsTheStoreAndKeepsTextWithoutPassword) {
  ASSERT_TRUE(StorePassword(Settings, Keys, "stored"));
  RunModal([this] {
    EXPECT_EQ(Pass()->text(), "stored");
    Form.reject();
  });
  // With an empty stored block there is no password to show, so the second showing has to leave
  // the typed text in the box.
  ASSERT_TRUE(WriteSetting(Settings, setting::Psw, std::vector<std::uint8_t>{}));
  Pass()->setText("typed");
  RunModal([this] {
    EXPECT_EQ(Pass()->text(), "typed");
    EXPECT_FALSE(Control<QCheckBox>("ShowAtNextTimeCheck")->isChecked());
    Form.reject();
  });
}

TEST_F(LogPassFormTest, EarlierFormIsShownAndSavedSealed) {
  // "secret" in the earlier compressed, nibble-swapped form.
  ASSERT_TRUE(Settings.WriteString(kLoginSection, "Psw", "78DA63320F33530F7367221E00004EDF01E0"));
  RunModal([this] {
    EXPECT_EQ(Pass()->text(), "secret");
    Control<QPushButton>("SaveButton")->click();
  });
  // The first byte of the raw block tells the two forms apart: saving rewrites the earlier form as
  // a sealed one even though the text was not edited.
  const auto block = ReadSetting(Settings, setting::Psw);
  ASSERT_TRUE(block && !block->empty());
  EXPECT_EQ(block->front(), kSealedFormHeader);
  EXPECT_EQ(ReadStoredPassword(Settings, Keys), "secret");
}

TEST_F(LogPassFormTest, EmptyPasswordWritesAnEmptyValue) {
  ASSERT_TRUE(StorePassword(Settings, Keys, "stored"));
  RunModal([this] {
    Pass()->clear();
    Control<QPushButton>("SaveButton")->click();
  });
  EXPECT_TRUE(Settings.ValueExists(kLoginSection, "Psw"));
  // The fallback "x" would come back for a missing value, so an empty result means the key is
  // there and empty.
  EXPECT_EQ(Settings.ReadString(kLoginSection, "Psw", "x"), "");
}

TEST(LoginControlsTest, EnabledWithPasswordOrExternalBrowser) {
  struct TCase {
    const char* Password;
    bool External;
    bool Enabled;
  };
  // Only the case with neither a password nor the external browser disables the controls.
  for (const TCase& c : {TCase{"", false, false}, TCase{"", true, true}, TCase{"pw", false, true},
                         TCase{"pw", true, true}}) {
    EXPECT_EQ(LoginControlsEnabled(c.Password, c.External), c.Enabled)
        << c.Password << " " << c.External;
  }
}

TEST_F(LogPassFormTest, MenuCommandRefreshesNickPasswordAndLoginControls) {
  TRecordingLoginHost host;
  // The action is queued directly instead of through RunModal because LogPassItemClick runs the
  // dialog itself.
  QTimer::singleShot(0, &Form, [this] {
    Nick()->setText("Hero");
    Control<QPushButton>("SaveButton")->click();
  });
  LogPassItemClick(Form, Settings, Keys, host);
  EXPECT_EQ(host.Nick, "Hero");
  EXPECT_EQ(host.Password, "");
  // No password was saved and the host is not in SDI mode, so the controls are turned off.
  EXPECT_EQ(host.Enabled, false);

  host.SDI = true;
  // This time the dialog is rejected, yet the controls are refreshed all the same. The password is
  // still empty, so SDI alone turns them on.
  QTimer::singleShot(0, &Form, [this] { Form.reject(); });
  LogPassItemClick(Form, Settings, Keys, host);
  EXPECT_EQ(host.Enabled, true);
}

}  // namespace
}  // namespace kronvel
