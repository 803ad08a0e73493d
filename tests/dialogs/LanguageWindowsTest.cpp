/*
 * Checks how TLanguageWindows carries the texts of a language file into the controls of the
 * windows added to it, matched by the object names of window and control. The first fixture writes
 * a small language of its own and tries single controls on a bare window; the second loads the
 * shipped languages into a main window, an about window and the real parameters form. A text
 * reaches a control at a Load, so a window has to be named, filled and added before the Load that
 * is to translate it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCommandLinkButton>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>
#include <memory>

#include "DialogFakes.h"
#include "app/TColorBox.h"
#include "app/TLabeledEdit.h"
#include "app/TLanguageWindows.h"
#include "app/TParamsForm.h"
#include "settings/SettingsKeys.h"
#include "view/TMapPainter.h"

namespace kronvel {
namespace {

using test::TScriptedDialogs;
using test::TTempFolder;

// A language with one text per control class, written in the file's own
// letter case so that names are matched without regard to it.
constexpr const char* kSmallLanguage =
    "[Header]\r\nLangName=Small\r\n[LangList]\r\n"
    "ApplicationTitle=Small title\r\n"
    "mainform.TITLELABEL=label text\r\n"
    "MainForm.OkButton=button text\r\n"
    "MainForm.ModeRadio=radio text\r\n"
    "MainForm.OptionCheck=check text\r\n"
    "MainForm.SaveItem=action text\r\n"
    "MainForm.UtilsMenu=menu text\r\n"
    "MainForm.AddressEdit=edit label\r\n"
    "MainForm.ExitEdit=buddy label\r\n"
    "MainForm.FocusMemo=one#two#three\r\n"
    "MainForm.KindCombo=first#second#third#fourth#rest\r\n"
    "MainForm.KindList=a#b#\r\n"
    "MainForm.LinkButton=not for a subclass\r\n"
    "MainForm.ColorBox=x#y#\r\n"
    "OtherForm.TitleLabel=not registered\r\n";

class LanguageWindowsTest : public ::testing::Test {
 protected:
  LanguageWindowsTest() {
    Folder.Write("Lang/small.lng", kSmallLanguage);
    Main.setObjectName("MainForm");
    Other.setObjectName("OtherForm");
    // Only Main is added. Other gets a name that the language file mentions but stays out, so that
    // a test can show it is left alone.
    Windows.AddWindow(&Main);
  }
  // Makes a control as a child of Main under the object name that the language file refers to.
  // Main deletes it, so tests keep plain pointers.
  template <class T>
  T* Add(const QString& name) {
    auto* control = new T(&Main);
    control->setObjectName(name);
    return control;
  }

  TTempFolder Folder;
  TScriptedDialogs Prompts;
  // Built from the path of Folder, which therefore has to be declared before it.
  TLanguageWindows Windows{Folder.Path("Lang"), Prompts};
  QWidget Main;
  QWidget Other;
};

TEST_F(LanguageWindowsTest, EachClassTakesItsText) {
  auto* label = Add<QLabel>("TitleLabel");
  auto* button = Add<QPushButton>("OkButton");
  auto* radio = Add<QRadioButton>("ModeRadio");
  auto* check = Add<QCheckBox>("OptionCheck");
  auto* action = Add<QAction>("SaveItem");
  auto* menu = Add<QMenu>("UtilsMenu");
  auto* edit = new TLabeledEdit("AddressEdit", "designed", &Main);
  auto* lineEdit = Add<QLineEdit>("ExitEdit");
  auto* buddy = Add<QLabel>("ExitLabel");
  // The file has no entry for ExitLabel: the text stored for ExitEdit goes to the label whose
  // buddy is that edit.
  buddy->setBuddy(lineEdit);
  auto* stranger = Add<QLabel>("OtherLabel");
  stranger->setText("kept");
  auto* memo = Add<QPlainTextEdit>("FocusMemo");
  memo->setPlainText("old");
  auto* list = Add<QListWidget>("KindList");

  ASSERT_TRUE(Windows.Load("Small"));

  EXPECT_EQ(label->text(), "label text");
  EXPECT_EQ(button->text(), "button text");
  EXPECT_EQ(radio->text(), "radio text");
  EXPECT_EQ(check->text(), "check text");
  EXPECT_EQ(action->text(), "action text");
  EXPECT_EQ(menu->title(), "menu text");
  EXPECT_EQ(edit->Label()->text(), "edit label");
  EXPECT_EQ(buddy->text(), "buddy label");
  EXPECT_EQ(stranger->text(), "kept");
  // Each # ends an entry, and what follows the last one is dropped: "one#two#three" gives two
  // lines, and "a#b#" gives the two entries of the list below.
  EXPECT_EQ(memo->toPlainText(), "one\ntwo");
  EXPECT_EQ(list->count(), 2);
  EXPECT_TRUE(Prompts.Told.empty());
}

TEST_F(LanguageWindowsTest, ComboKeepsItsSelectionWithoutRunningItsHandler) {
  auto* combo = Add<QComboBox>("KindCombo");
  combo->addItems({"1", "2", "3", "4", "5", "6"});
  combo->setCurrentIndex(2);
  int changes = 0;
  // Connected after the index is set, so the counter sees only what the load does.
  QObject::connect(combo, &QComboBox::currentIndexChanged, [&] { ++changes; });

  ASSERT_TRUE(Windows.Load("Small"));

  // Six designed entries give way to the four that end with #; "rest" is dropped. Index 2 still
  // exists and stays selected, and the handler must not run, although refilling a combo box
  // normally changes its index.
  ASSERT_EQ(combo->count(), 4);
  EXPECT_EQ(combo->itemText(3), "fourth");
  EXPECT_EQ(combo->currentIndex(), 2);
  EXPECT_EQ(changes, 0);
}

TEST_F(LanguageWindowsTest, SubclassesAndOtherWindowsTakeNothing) {
  // A command link button is also a QPushButton, and the file does hold a text for it. That it
  // keeps its own shows that the exact class decides.
  auto* link = Add<QCommandLinkButton>("LinkButton");
  link->setText("designed");
  auto* colors = new TColorBox("ColorBox", &Main);
  const int colorCount = colors->count();
  auto* otherLabel = new QLabel("designed", &Other);
  // Both MainForm and OtherForm have an entry for this name, yet neither may reach a window that
  // was not added.
  otherLabel->setObjectName("TitleLabel");

  ASSERT_TRUE(Windows.Load("Small"));

  EXPECT_EQ(link->text(), "designed");
  EXPECT_EQ(colors->count(), colorCount);
  EXPECT_EQ(otherLabel->text(), "designed");
}

TEST_F(LanguageWindowsTest, MissingLanguageTellsAndKeepsTexts) {
  auto* label = Add<QLabel>("TitleLabel");
  label->setText("designed");

  EXPECT_FALSE(Windows.Load("Klingon"));

  ASSERT_EQ(Prompts.Told.size(), 1u);
  EXPECT_EQ(Prompts.Told[0].Text, "Can't find language file!");
  EXPECT_EQ(Prompts.Told[0].Caption, "Error");
  EXPECT_EQ(Prompts.Told[0].Icon, TUserDialogs::diError);
  EXPECT_EQ(label->text(), "designed");
  // After a failed load no text is found, even if an earlier test in the same process loaded a
  // language that has this entry.
  EXPECT_EQ(LangText("ApplicationTitle"), "--- Not Found ---");
}

TEST_F(LanguageWindowsTest, LangComboListsFilesAndItsChangeIsStored) {
  Folder.Write("Lang/other.lng", "[Header]\r\nLangName=Other\r\n[LangList]\r\n");
  QComboBox combo;
  FillLangCombo(combo, Folder.Path("Lang"), "SMALL");
  ASSERT_EQ(combo.count(), 2);
  // The entry shows the LangName of the file, and the wanted language "SMALL" is found without
  // regard to case.
  EXPECT_EQ(combo.currentText(), "Small");

  auto* label = Add<QLabel>("TitleLabel");
  TIniFile settings(Folder.Path("data.ini"));
  TSettings setups(settings, Prompts);
  // One call does two things, and both are checked: it stores the choice and loads the language
  // into the windows.
  LangComboChange(setups, Windows, "Small");

  EXPECT_EQ(ReadSetting(settings, setting::Lang), "Small");
  EXPECT_EQ(label->text(), "label text");
}

// The three windows of the application with the shipped language files.
class LanguageSwitchTest : public ::testing::Test {
 protected:
  // The order matters: Main is added before the Russian load and is translated by it, while About
  // is added after it and keeps its designed text until the next load.
  LanguageSwitchTest() {
    Main.setObjectName("MainForm");
    MainCheck = new QCheckBox("designed", &Main);
    MainCheck->setObjectName("StayOnTopCheckBox");
    LabCombo = new QComboBox(&Main);
    LabCombo->setObjectName("LabComboBox");
    About.setObjectName("AboutForm");
    AboutButton = new QPushButton("designed", &About);
    AboutButton->setObjectName("Button1");
    Windows.AddWindow(&Main);
    Windows.Load("Русский");
    // The combo box is created empty and gets its entries from the load, so an index can be
    // selected only now.
    LabCombo->setCurrentIndex(2);
    Params = std::make_unique<TParamsForm>(Setups, Host, Prompts, Windows, Painter);
    Windows.AddWindow(&About);
  }
  // The name must be one the form really has, as the found pointer is used at once.
  template <class T>
  QString TextOf(const char* name) {
    return Params->findChild<T*>(name)->text();
  }

  // The form cannot be made without a host; these tests look only at texts, so this one does
  // nothing.
  struct TIdleHost : TParamsHost {
    bool IsSDI() const override { return false; }
    void SetIsSDI(bool) override {}
    void ApplyLayout(bool) override {}
    void SetProxy(const std::string&) override {}
    void DisconnectServer() override {}
    void ConnectServer(const std::string&, int) override {}
    void SetShareCells(bool) override {}
    void SetUseTls(bool) override {}
    bool HasMemberKey() const override { return false; }
    TStatus SetMemberKey(const TMemberKey&) override { return TStatus::Success(); }
    std::string MapsFolder() const override { return {}; }
    std::string FavoritesFolder() const override { return {}; }
    void ApplyFolders() override {}
    void ApplyColorProfile() override {}
  };

  TTempFolder Folder;
  TScriptedDialogs Prompts;
  TIniFile Settings{Folder.Path("data.ini")};
  TSettings Setups{Settings, Prompts};
  TLanguageWindows Windows{test::LangFolderOfSources(), Prompts};
  TIdleHost Host;
  TLabImageList Images;
  TMapPainter Painter{Images};
  QWidget Main;
  QWidget About;
  QCheckBox* MainCheck = nullptr;
  QComboBox* LabCombo = nullptr;
  QPushButton* AboutButton = nullptr;
  // Declared last and so destroyed first, while the settings, host, prompts, windows and painter
  // it was given still exist.
  std::unique_ptr<TParamsForm> Params;
};

TEST_F(LanguageSwitchTest, EnglishAndBackRetranslatesAllThreeWindows) {
  EXPECT_EQ(MainCheck->text(), "Оставатся на верху");
  EXPECT_EQ(TextOf<QPushButton>("QuitButton"), "Закрыть");
  EXPECT_EQ(AboutButton->text(), "designed");

  ASSERT_TRUE(Windows.Load("English"));
  EXPECT_EQ(TextOf<QPushButton>("QuitButton"), "Close");
  EXPECT_EQ(TextOf<QRadioButton>("SDIRadio"), "Kronvel only");
  EXPECT_EQ(AboutButton->text(), "Close");
  EXPECT_NE(MainCheck->text(), "Оставатся на верху");
  // The entries were replaced by English ones, but the selection stays where the constructor put
  // it.
  EXPECT_EQ(LabCombo->currentIndex(), 2);

  ASSERT_TRUE(Windows.Load("Русский"));
  EXPECT_EQ(MainCheck->text(), "Оставатся на верху");
  EXPECT_EQ(TextOf<QPushButton>("QuitButton"), "Закрыть");
  EXPECT_EQ(AboutButton->text(), "Закрыть");
  EXPECT_EQ(LabCombo->count(), 4);
  EXPECT_EQ(LabCombo->currentIndex(), 2);
}

TEST_F(LanguageSwitchTest, QtsOwnButtonsFollowTheLanguage) {
  // A new button box for each call takes the text Qt has for Cancel at that moment; the text is
  // returned by value, so it outlives the box.
  const auto cancelText = [] {
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    return buttons.button(QDialogButtonBox::Cancel)->text();
  };
  EXPECT_EQ(cancelText(), "Отмена");
  ASSERT_TRUE(Windows.Load("English"));
  EXPECT_EQ(cancelText(), "Cancel");
  ASSERT_TRUE(Windows.Load("Русский"));
  EXPECT_EQ(cancelText(), "Отмена");
}

TEST_F(LanguageSwitchTest, MapServerPageStaysInTheListInEveryLanguage) {
  auto* box = Params->findChild<QListWidget*>("ParamsBox");
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->item(3)->text(), "Сервер карт");
  ASSERT_TRUE(Windows.Load("English"));
  // The count is asserted before the entries are used, and they are fetched anew because a load
  // may replace them.
  ASSERT_EQ(box->count(), 4);
  EXPECT_EQ(box->item(0)->text(), "Colours");
  EXPECT_EQ(box->item(3)->text(), "Map server");
}

}  // namespace
}  // namespace kronvel
