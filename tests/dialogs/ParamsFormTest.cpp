/*
 * Works the parameters form as a user would and checks what reaches the settings file, the prompts
 * and the host. Each test has its own data.ini in a temporary folder, prompts that take their
 * answers from lists filled beforehand, and a host that records what it is told. The form reads
 * stored values when it is shown and writes its fields when it is closed, so tests store values
 * before show() and look at the file after close(). When a field is refused, the form stays
 * visible and the test must correct it to go on.
 */
#include <gtest/gtest.h>

#include <QLineEdit>

#include <optional>

#include "settings/StartPageChoice.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <filesystem>
#include <memory>

#include "DialogFakes.h"
#include "app/TColorBox.h"
#include "app/TLabeledEdit.h"
#include "app/TLanguageWindows.h"
#include "app/TParamsForm.h"
#include "app/TSampleMapGrid.h"
#include "settings/ColorProfileStore.h"
#include "settings/SettingsKeys.h"
#include "settings/StartPageChoice.h"
#include "view/TMapPainter.h"

namespace kronvel {
namespace {

using test::TScriptedDialogs;
using test::TTempFolder;

// The main window's side of the dialog: keeps the mode and every call.
class TRecordingHost : public TParamsHost {
 public:
  bool IsSDI() const override { return SDI; }
  void SetIsSDI(bool isSDI) override { SDI = isSDI; }
  void ApplyLayout(bool isSDI) override { Calls.push_back(isSDI ? "layout sdi" : "layout mdi"); }
  void SetProxy(const std::string& proxy) override { Calls.push_back("proxy " + proxy); }
  void DisconnectServer() override { Calls.push_back("disconnect"); }
  void ConnectServer(const std::string& address, int port) override {
    Calls.push_back("connect " + address + " " + std::to_string(port));
    TlsAtConnect = UseTls;
  }
  void ApplyColorProfile() override { Calls.push_back("apply profile"); }
  void SetShareCells(bool share) override { ShareCells = share; }
  void SetUseTls(bool useTls) override { UseTls = useTls; }
  bool HasMemberKey() const override { return MemberKey.has_value(); }
  // Accepts any key, so a key refused in a test was refused by the form itself.
  TStatus SetMemberKey(const TMemberKey& key) override {
    MemberKey = key;
    return TStatus::Success();
  }
  std::string MapsFolder() const override { return Maps; }
  std::string FavoritesFolder() const override { return Favorites; }
  void ApplyFolders() override { Calls.push_back("apply folders"); }

  bool SDI = false;
  std::string Maps = "/home/player/.local/share/kronvel/maps";
  std::string Favorites = "/home/player/.local/share/kronvel/Favorites";
  // Empty until the form calls the setter, which tells "set to false" from "never set".
  std::optional<bool> ShareCells;
  std::optional<bool> UseTls;
  std::optional<bool> TlsAtConnect;  // UseTls when the last connection was asked for
  std::optional<TMemberKey> MemberKey;
  // Holds the calls in order, because some tests check the order itself. The setters for the mode,
  // sharing, encryption and the member key are not listed here; they only change their fields.
  std::vector<std::string> Calls;
};

constexpr TColorRef kRed = MakeColorRef(255, 0, 0);
constexpr TColorRef kNavy = MakeColorRef(0, 0, 128);

class ParamsFormTest : public ::testing::Test {
 protected:
  ParamsFormTest() {
    // Loaded before the form is made, since tests compare the prompts with their Russian texts.
    Windows.Load("Русский");
    Form = std::make_unique<TParamsForm>(Setups, Host, Prompts, Windows, Painter);
  }
  // Looks a control up by class and object name. A name that is not found is reported here, before
  // the caller uses the null pointer.
  template <class T>
  T* Control(const char* name) {
    T* control = Form->findChild<T*>(name);
    EXPECT_NE(control, nullptr) << name;
    return control;
  }
  // What the user does: picks a listed colour in a colour box.
  void PickColor(const char* box, TColorRef color) {
    auto* colors = Control<TColorBox>(box);
    for (int index = 1; index < colors->count(); ++index) {
      if (colors->itemData(index).toUInt() == color) {
        colors->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user and not for setCurrentIndex, so
        // the helper sends it itself.
        emit colors->activated(index);
        return;
      }
    }
    // FAIL leaves only this helper; the test goes on with its old colour.
    FAIL() << "colour not listed";
  }
  void ChooseProfile(const QString& name) {
    auto* box = Control<QComboBox>("ProfileComboBox");
    box->setCurrentIndex(box->findText(name));
    emit box->activated(box->currentIndex());
  }
  void Click(const char* button) { Control<QPushButton>(button)->click(); }
  // Reads the settings anew at each call, so it shows what was stored and not what the form is
  // editing.
  TColorProfile Stored(const char* name) { return LoadColorProfile(Settings, name); }

  TTempFolder Folder;
  TIniFile Settings{Folder.Path("data.ini")};
  TScriptedDialogs Prompts;
  TSettings Setups{Settings, Prompts};
  TLanguageWindows Windows{test::LangFolderOfSources(), Prompts};
  TRecordingHost Host;
  TLabImageList Images;
  TMapPainter Painter{Images};
  // Declared last so that it is destroyed before the objects it was given references to.
  std::unique_ptr<TParamsForm> Form;
};

TEST_F(ParamsFormTest, ColourWithoutProfileIsStoredAsDefaultWithoutQuestion) {
  Form->show();
  PickColor("FloorColorBox", kNavy);
  Form->close();

  // With no current profile there is nothing to overwrite, so the colours go to "Default" without
  // a question.
  EXPECT_TRUE(Prompts.Asked.empty());
  EXPECT_EQ(ReadSetting(Settings, setting::CurProfile), "Default");
  EXPECT_EQ(Stored("Default").FloorColor, kNavy);
}

TEST_F(ParamsFormTest, NoAtClosingKeepsTheStoredProfile) {
  TColorProfile a = DefaultProfile;
  a.LineColor = kRed;
  ASSERT_TRUE(WriteColorProfile(Settings, "A", a));
  ASSERT_TRUE(WriteSetting(Settings, setting::CurProfile, "A"));
  Form->show();
  // Showing the form is what loads the current profile; the form was made before the profile was
  // stored.
  EXPECT_EQ(Form->EditedProfile(), a);
  PickColor("LineColorBox", kNavy);
  // The answer must be in place before close(), which asks the question before it returns.
  Prompts.Answers = {TUserDialogs::daNo};
  Form->close();

  ASSERT_EQ(Prompts.Asked.size(), 1u);
  EXPECT_EQ(Prompts.Asked[0].Caption, "Цветовой профиль ");
  EXPECT_EQ(Prompts.Asked[0].Text, "Цвета профиля изменены. Сохранить изменения?");
  EXPECT_EQ(Stored("A"), a);
  EXPECT_EQ(ReadSetting(Settings, setting::CurProfile), "A");
}

TEST_F(ParamsFormTest, YesAtClosingStoresTheEditedProfile) {
  ASSERT_TRUE(WriteColorProfile(Settings, "A", DefaultProfile));
  ASSERT_TRUE(WriteSetting(Settings, setting::CurProfile, "A"));
  Form->show();
  PickColor("TextColorBox", kNavy);
  Prompts.Answers = {TUserDialogs::daYes};
  Form->close();
  EXPECT_EQ(Stored("A").TextColor, kNavy);
}

TEST_F(ParamsFormTest, OpeningAndClosingUnchangedAsksNothing) {
  ASSERT_TRUE(WriteColorProfile(Settings, "A", DefaultProfile));
  ASSERT_TRUE(WriteSetting(Settings, setting::CurProfile, "A"));
  Form->show();
  Form->close();
  // The second round shows that opening again does not count as a change either.
  Form->show();
  Form->close();
  EXPECT_TRUE(Prompts.Asked.empty());
  // No "Default" appears when a profile is already chosen.
  EXPECT_EQ(ColorProfileNames(Settings), std::vector<std::string>{"A"});
}

TEST_F(ParamsFormTest, NewProfileWithAnExistingName) {
  TColorProfile a = DefaultProfile;
  a.BackColor = kRed;
  ASSERT_TRUE(WriteColorProfile(Settings, "A", a));
  Form->show();
  // Cancel in the input box, then No and Cancel to the overwrite question,
  // then Yes.
  Prompts.Texts = {QString(), "a", "a", "a"};
  // Four presses use four texts and three answers. The first ends at the input box; each of the
  // others asks for the name and then about overwriting, which makes 1 + 2 + 2 + 2 = 7 prompts.
  Prompts.Answers = {TUserDialogs::daNo, TUserDialogs::daCancel, TUserDialogs::daYes};
  for (int press = 0; press < 3; ++press) {
    Click("SaveColorProfileButton");
    EXPECT_EQ(Stored("A"), a) << press;
  }
  Click("SaveColorProfileButton");

  // No current profile was stored, so the form was editing the default colours, and these replace
  // the red background.
  EXPECT_EQ(Stored("A"), DefaultProfile);
  // The name typed was "a": it is matched without regard to case, and the stored spelling remains.
  EXPECT_EQ(ColorProfileNames(Settings), std::vector<std::string>{"A"});
  EXPECT_EQ(Control<QComboBox>("ProfileComboBox")->currentText(), "A");
  ASSERT_EQ(Prompts.Asked.size(), 7u);
  EXPECT_EQ(Prompts.Asked[0].Caption, "Новый цветовой профиль");
  EXPECT_EQ(Prompts.Asked[0].Text, "Имя профиля:|Новый профиль");
  // Prompt 0 is the cancelled input box and prompt 1 the second input box, so the first overwrite
  // question is number 2.
  EXPECT_EQ(Prompts.Asked[2].Text, "Профиль с таким именем уже есть. Заменить его?");
}

TEST_F(ParamsFormTest, NameTheFileCannotHoldIsRefusedWithAMessage) {
  Form->show();
  // In an ini file the equals sign ends the key, so a name that contains one could not be read
  // back.
  Prompts.Texts = {"a=b"};
  Click("SaveColorProfileButton");
  EXPECT_TRUE(ColorProfileNames(Settings).empty());
  ASSERT_EQ(Prompts.Told.size(), 1u);
  EXPECT_EQ(Prompts.Told[0].Icon, TUserDialogs::diWarning);
}

TEST_F(ParamsFormTest, DeletingTheLastProfileStoresDefaultAtClosing) {
  TColorProfile a = DefaultProfile;
  a.FloorColor = kRed;
  ASSERT_TRUE(WriteColorProfile(Settings, "A", a));
  ASSERT_TRUE(WriteSetting(Settings, setting::CurProfile, "A"));
  Form->show();
  Prompts.Answers = {TUserDialogs::daYes};
  Click("DeleteColorProfileButton");

  ASSERT_EQ(Prompts.Asked.size(), 1u);
  EXPECT_EQ(Prompts.Asked[0].Caption, "Удаление профиля");
  EXPECT_EQ(Prompts.Asked[0].Text, "Цветовой профиль \"A\"?");
  EXPECT_TRUE(ColorProfileNames(Settings).empty());
  EXPECT_EQ(Control<QComboBox>("ProfileComboBox")->currentIndex(), -1);
  // Deleting the profile removes its name and its stored colours but leaves the colours on the
  // form.
  EXPECT_EQ(Form->EditedProfile(), a);

  Form->close();
  // Closing then keeps those colours as "Default", so the look in use is not lost with the deleted
  // profile.
  EXPECT_EQ(ReadSetting(Settings, setting::CurProfile), "Default");
  EXPECT_EQ(Stored("Default"), a);
}

TEST_F(ParamsFormTest, DeletingSelectsTheFirstProfileLeft) {
  for (const char* name : {"A", "B", "C"})
    ASSERT_TRUE(WriteColorProfile(Settings, name, DefaultProfile));
  ASSERT_TRUE(WriteSetting(Settings, setting::CurProfile, "B"));
  Form->show();
  // The first answer leaves all three profiles in place, the second deletes B.
  Prompts.Answers = {TUserDialogs::daNo, TUserDialogs::daYes};
  Click("DeleteColorProfileButton");
  EXPECT_EQ(ColorProfileNames(Settings).size(), 3u);
  Click("DeleteColorProfileButton");
  EXPECT_EQ(ColorProfileNames(Settings), (std::vector<std::string>{"A", "C"}));
  // The selection goes to the first entry of the list and not to C, which followed the deleted
  // one.
  EXPECT_EQ(Control<QComboBox>("ProfileComboBox")->currentText(), "A");
}

TEST_F(ParamsFormTest, ChoosingAProfileAndDefaultColours) {
  TColorProfile b = DefaultProfile;
  b.WallColors[3] = kNavy;
  ASSERT_TRUE(WriteColorProfile(Settings, "B", b));
  Form->show();
  PickColor("FloorColorBox", kRed);
  ChooseProfile("B");
  EXPECT_EQ(Form->EditedProfile(), b);
  // The red floor picked before is dropped with the switch, and the newly loaded profile counts as
  // unchanged.
  EXPECT_FALSE(Form->IsProfileChanged());

  // One colour box serves all wall kinds: it shows the colour of the kind selected here.
  auto* walls = Control<QComboBox>("WallCombo");
  walls->setCurrentIndex(3);
  EXPECT_EQ(Control<TColorBox>("WallColorBox")->Color(), kNavy);

  Click("SetDefButton");
  EXPECT_EQ(Form->EditedProfile(), DefaultProfile);
  // Default colours are an edit like any other: the form shows them at once but still has to store
  // them.
  EXPECT_TRUE(Form->IsProfileChanged());
  EXPECT_EQ(Control<TColorBox>("WallColorBox")->Color(), DefaultProfile.WallColors[3]);
  EXPECT_EQ(Control<TColorBox>("FloorColorBox")->Color(), DefaultProfile.FloorColor);
}

TEST_F(ParamsFormTest, MithrilDoorHasNoColourToShowOrWrite) {
  Form->show();
  auto* walls = Control<QComboBox>("WallCombo");
  auto* wallColor = Control<TColorBox>("WallColorBox");
  EXPECT_EQ(walls->count(), TParamsForm::kWallKinds);
  walls->setCurrentIndex(10);
  EXPECT_FALSE(wallColor->Color().has_value());
  EXPECT_FALSE(wallColor->isEnabled());
  // The box is disabled, so the signal is sent directly. The form must ignore it itself, since
  // kind 10 has no colour in the profile to write to.
  emit wallColor->ColorChanged(kNavy);
  EXPECT_EQ(Form->EditedProfile(), DefaultProfile);
  EXPECT_FALSE(Form->IsProfileChanged());

  // Kind 9 is the last one with a colour; the box must come back to life after the kind without
  // one.
  walls->setCurrentIndex(9);
  EXPECT_TRUE(wallColor->isEnabled());
  PickColor("WallColorBox", kNavy);
  EXPECT_EQ(Form->EditedProfile().WallColors[9], kNavy);
}

TEST_F(ParamsFormTest, CustomColourFromTheColourDialog) {
  auto* floor = Control<TColorBox>("FloorColorBox");
  // The default floor colour is no named colour: the custom entry holds it.
  Form->show();
  EXPECT_EQ(floor->currentIndex(), TColorBox::kCustomIndex);
  EXPECT_EQ(floor->Color(), DefaultProfile.FloorColor);

  // Stands in for the colour dialog, which would wait for a user. Returning no colour, as below,
  // is a cancelled dialog and must leave the colour as it was.
  floor->SetColorPicker([](const QColor&) { return QColor(1, 2, 3); });
  emit floor->activated(TColorBox::kCustomIndex);
  EXPECT_EQ(Form->EditedProfile().FloorColor, MakeColorRef(1, 2, 3));

  floor->SetColorPicker([](const QColor&) { return std::nullopt; });
  emit floor->activated(TColorBox::kCustomIndex);
  EXPECT_EQ(Form->EditedProfile().FloorColor, MakeColorRef(1, 2, 3));
}

TEST_F(ParamsFormTest, SampleGridShowsTheEditedColours) {
  Form->show();
  auto* sample = Control<TSampleMapGrid>("SampleMapGrid");
  // Draws the widget afresh at each call, so every check sees the colours of that moment.
  const auto colorAt = [&](int x, int y) { return sample->grab().toImage().pixelColor(x, y); };
  // A ruler cell inside its fill, and the middle of the unknown cell (2, 2).
  const QPoint ruler(3 * TSampleMapGrid::kCellPixels + 3, 4);
  const QPoint unknown(2 * TSampleMapGrid::kCellPixels + 11, 2 * TSampleMapGrid::kCellPixels + 11);
  EXPECT_EQ(colorAt(ruler.x(), ruler.y()), QColor(0, 0, 0));
  EXPECT_EQ(colorAt(unknown.x(), unknown.y()), QColor(100, 100, 100));

  PickColor("BackColorBox", kNavy);
  EXPECT_EQ(colorAt(ruler.x(), ruler.y()), QColor(0, 0, 128));
  // The colour of unknown cells is one of its own and must not follow the background.
  EXPECT_EQ(colorAt(unknown.x(), unknown.y()), QColor(100, 100, 100));
}

TEST_F(ParamsFormTest, OpensOnTheInterfacePageAndPagesFollowTheList) {
  Form->show();
  auto* pages = Control<QStackedWidget>("Pages");
  auto* list = Control<QListWidget>("ParamsBox");
  EXPECT_EQ(pages->currentWidget()->objectName(), "IntfPage");
  EXPECT_EQ(list->currentRow(), 1);
  const char* names[] = {"ColorPage", "IntfPage", "ProxyPage", "Net"};
  // The form starts on row 1, so this order makes every step a real change of row; a row set twice
  // would send no signal and prove nothing.
  for (int entry : {3, 2, 0, 1}) {
    list->setCurrentRow(entry);
    EXPECT_EQ(pages->currentWidget()->objectName(), names[entry]);
  }
  list->setCurrentRow(2);
  Form->close();
  Form->show();
  // The page last shown is kept while the form is closed; the interface page is only the first
  // one.
  EXPECT_EQ(pages->currentWidget()->objectName(), "ProxyPage");
}

// What the user does: clicks an entry of the page list.
void ClickEntry(QListWidget& list, int row) {
  const QPoint middle = list.visualItemRect(list.item(row)).center();
  // Both halves of the click go to the viewport, the part of a list that receives the mouse. On
  // release no button is held any more, hence the different button state.
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
    QMouseEvent click(type, middle, list.viewport()->mapToGlobal(middle), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &click);
  }
}

TEST_F(ParamsFormTest, PageShownAndEntryHighlightedAlwaysAgree) {
  Form->show();
  auto* pages = Control<QStackedWidget>("Pages");
  auto* list = Control<QListWidget>("ParamsBox");
  // Checks that list and pages agree each time the page name is asked for.
  const auto shown = [&] {
    EXPECT_EQ(list->currentRow(), pages->currentIndex());
    return pages->currentWidget()->objectName();
  };
  EXPECT_EQ(shown(), "IntfPage");
  ClickEntry(*list, 0);
  EXPECT_EQ(shown(), "ColorPage");
  // The page changed behind the list's back: a click on the highlighted
  // entry still shows its page.
  pages->setCurrentIndex(2);
  ClickEntry(*list, 0);
  EXPECT_EQ(shown(), "ColorPage");
  // Loading a language writes the list entries again, which must not move the selection or the
  // page.
  Windows.Load("English");
  EXPECT_EQ(shown(), "ColorPage");
  Form->close();
  Form->show();
  EXPECT_EQ(shown(), "ColorPage");
}

TEST_F(ParamsFormTest, ProxyAndNetworkPages) {
  Form->show();
  auto* useProxy = Control<QCheckBox>("UseProxyCheck");
  auto* apply = Control<QPushButton>("ApplyProxyButton");
  EXPECT_FALSE(apply->isEnabled());
  useProxy->setChecked(true);
  EXPECT_TRUE(apply->isEnabled());
  EXPECT_TRUE(Control<TLabeledEdit>("ProxyPortEdit")->isEnabled());
  Control<TLabeledEdit>("ProxyAddresEdit")->SetText("proxy.lan");
  Control<TLabeledEdit>("ProxyPortEdit")->SetText("3128");
  apply->click();

  EXPECT_EQ(Control<TLabeledEdit>("IPEdit")->Text(), "127.0.0.1");
  EXPECT_EQ(Control<TLabeledEdit>("PortEdit")->Text(), "55550");
  Control<TLabeledEdit>("IPEdit")->SetText("maps.lan");
  // Not a number, so the default port takes its place: 55550 is used for the connection and is
  // also what closing stores.
  Control<TLabeledEdit>("PortEdit")->SetText("port");
  Click("ApplyNetSettingsButton");
  // The old connection is dropped before the new one is asked for.
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"proxy proxy.lan:3128", "disconnect",
                                                  "connect maps.lan 55550"}));

  Form->close();
  EXPECT_TRUE(ReadSetting(Settings, setting::UseProxy));
  EXPECT_EQ(ReadSetting(Settings, setting::ProxyAddress), "proxy.lan");
  EXPECT_EQ(ReadSetting(Settings, setting::ProxyPort), "3128");
  EXPECT_EQ(ReadSetting(Settings, setting::ServerIP), "maps.lan");
  // Read as raw text with an empty fallback: ReadSetting would return its default and hide a key
  // that was never written.
  EXPECT_EQ(Settings.ReadString(kSetupsSection, "ServerPort", ""), "55550");
}

TEST_F(ParamsFormTest, StoredValuesAreShownWhenOpened) {
  ASSERT_TRUE(WriteSetting(Settings, setting::UseProxy, true));
  ASSERT_TRUE(WriteSetting(Settings, setting::ProxyAddress, "p"));
  ASSERT_TRUE(WriteSetting(Settings, setting::StartPage, "http://start/"));
  ASSERT_TRUE(WriteSetting(Settings, setting::ServerPort, 4000));
  ASSERT_TRUE(WriteSetting(Settings, setting::IsSDI, true));
  Form->show();
  EXPECT_TRUE(Control<QCheckBox>("UseProxyCheck")->isChecked());
  EXPECT_TRUE(Control<QPushButton>("ApplyProxyButton")->isEnabled());
  EXPECT_EQ(Control<TLabeledEdit>("ProxyAddresEdit")->Text(), "p");
  EXPECT_EQ(Control<TLabeledEdit>("StartPageEdit")->Text(), "http://start/");
  EXPECT_EQ(Control<TLabeledEdit>("PortEdit")->Text(), "4000");
  EXPECT_TRUE(Control<QRadioButton>("SDIRadio")->isChecked());
  // The host starts with false, so showing the form must have passed the stored mode on.
  EXPECT_TRUE(Host.SDI);
}

TEST_F(ParamsFormTest, NoStoredStartPageStaysTheDemoGameAfterClosing) {
  Form->show();
  EXPECT_EQ(Control<TLabeledEdit>("StartPageEdit")->Text(), "");
  Form->close();
  // An empty field and no stored page both mean the demo game, so a separate check tells whether
  // the key was written.
  EXPECT_TRUE(ChooseStartPage(Settings, false).DemoGame);
  EXPECT_FALSE(Settings.ValueExists(kSetupsSection, "StartPage"));
  // A page typed in is written, and so is the box emptied again.
  Form->show();
  Control<TLabeledEdit>("StartPageEdit")->SetText("http://game.lan/");
  Form->close();
  EXPECT_EQ(ReadSetting(Settings, setting::StartPage), "http://game.lan/");
  Form->show();
  Control<TLabeledEdit>("StartPageEdit")->SetText("");
  Form->close();
  // Once a page has been stored, emptying the field is a choice too and is written as an empty
  // value.
  EXPECT_TRUE(Settings.ValueExists(kSetupsSection, "StartPage"));
  EXPECT_TRUE(ChooseStartPage(Settings, false).DemoGame);
}

// The external mode finds the game's tab by the game address; with none
// stored the interface page says that it is needed.
TEST_F(ParamsFormTest, InterfacePageSaysWhenTheGameAddressIsMissing) {
  const struct {
    const char* Stored;  // null: not stored, the usual address
    bool Shown;
  } cases[] = {{"", true}, {nullptr, false}, {"darnea.example/main.php", false}};
  // The order of the cases counts: the second must remove the key that the first one wrote.
  for (const auto& entry : cases) {
    if (entry.Stored != nullptr)
      ASSERT_TRUE(WriteSetting(Settings, setting::URLDarnea, entry.Stored));
    else
      ASSERT_TRUE(Settings.DeleteKey(setting::URLDarnea.Section, setting::URLDarnea.Name));
    Form->show();
    // A label on a page that is not in front is never visible, so the interface page is brought up
    // first.
    Control<QListWidget>("ParamsBox")->setCurrentRow(1);
    auto* note = Control<QLabel>("GameAddressNeededLabel");
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->isVisible(), entry.Shown) << (entry.Stored ? entry.Stored : "(none)");
    EXPECT_TRUE(note->text().contains("URLDarnea"));
    Form->close();
  }
}

TEST_F(ParamsFormTest, ApplyingTheExternalLayoutAndClosingLaysOutTwice) {
  // ParamItemClick returns only when the dialog is closed, so the clicks are queued beforehand and
  // run in the dialog's own event loop.
  QTimer::singleShot(0, Form.get(), [this] {
    Control<QRadioButton>("SDIRadio")->setChecked(true);
    Click("ApplySDIButton");
    Click("QuitButton");
  });
  ParamItemClick(*Form, Host);

  // The button lays out once and the closing of the changed mode once more, after the colour
  // profile has been applied.
  EXPECT_EQ(Host.Calls, (std::vector<std::string>{"layout sdi", "apply profile", "layout sdi"}));
  EXPECT_TRUE(Host.SDI);
  EXPECT_TRUE(ReadSetting(Settings, setting::IsSDI));
}

TEST_F(ParamsFormTest, UnchangedModeIsNotLaidOutAgain) {
  QTimer::singleShot(0, Form.get(), [this] { Form->reject(); });
  ParamItemClick(*Form, Host);
  EXPECT_EQ(Host.Calls, std::vector<std::string>{"apply profile"});
  // Closing writes the profile name even when nothing was edited.
  EXPECT_EQ(ReadSetting(Settings, setting::CurProfile), "Default");
}

TEST_F(ParamsFormTest, ServerFieldsThatCannotConnectAreRefusedBeforeAnythingIsSaved) {
  // Ports are tried on both sides of the limits 1 and 65535. The refused addresses are one with a
  // blank and one whose first number is above 255.
  const struct {
    const char* Address;
    const char* Port;
    bool Accepted;
  } cases[] = {
      {"127.0.0.1", "0", false},     {"127.0.0.1", "1", true},    {"127.0.0.1", "65535", true},
      {"127.0.0.1", "65536", false}, {"maps.lan", "55550", true}, {"bad host", "55550", false},
      {"300.1.1.1", "55550", false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(std::string(entry.Address) + ":" + entry.Port);
    // Written anew for each case, because the case before has stored its own address; this value
    // shows whether closing wrote anything.
    ASSERT_TRUE(WriteSetting(Settings, setting::ServerIP, "10.0.0.9"));
    Host.Calls.clear();
    Prompts.Messages.clear();
    Form->show();
    Control<TLabeledEdit>("IPEdit")->SetText(entry.Address);
    Control<TLabeledEdit>("PortEdit")->SetText(entry.Port);
    Click("ApplyNetSettingsButton");
    EXPECT_EQ(Host.Calls.empty(), !entry.Accepted);
    Form->close();
    EXPECT_EQ(Form->isVisible(), !entry.Accepted);
    // Two messages for a refused entry, one from the button and one from closing.
    EXPECT_EQ(Prompts.Messages.size(), entry.Accepted ? 0 : 2);
    EXPECT_EQ(ReadSetting(Settings, setting::ServerIP),
              entry.Accepted ? entry.Address : "10.0.0.9");
    if (!entry.Accepted) {
      EXPECT_TRUE(Prompts.Messages.front().contains(QString::fromUtf8(entry.Port)) ||
                  Prompts.Messages.front().contains(QString::fromUtf8(entry.Address)));
      // Good values let the form close, so that the next case can open it again.
      Control<TLabeledEdit>("IPEdit")->SetText("127.0.0.1");
      Control<TLabeledEdit>("PortEdit")->SetText("55550");
      Form->close();
      EXPECT_FALSE(Form->isVisible());
    }
  }
}

TEST_F(ParamsFormTest, AMemberKeyIsTakenOnlyWholeAndNeverShownAgain) {
  const std::string key = MemberKeyText(NewMemberKey());
  const struct {
    std::string Text;
    bool Accepted;
    bool Stored;
  } cases[] = {
      {"", true, false},         {key.substr(1), false, false},
      {key, true, true},         {" " + key + " ", true, true},
      {key + "0", false, false}, {key.substr(1) + "x", false, false},
  };
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.Text);
    Host.MemberKey.reset();
    Prompts.Messages.clear();
    Form->show();
    Control<TLabeledEdit>("MemberKeyEdit")->SetText(QString::fromStdString(entry.Text));
    Form->close();
    EXPECT_EQ(Form->isVisible(), !entry.Accepted);
    EXPECT_EQ(Host.MemberKey.has_value(), entry.Stored);
    // Also run for the key with blanks around it, which must arrive without them.
    if (Host.MemberKey) {
      EXPECT_EQ(MemberKeyText(*Host.MemberKey), key);
    }
    if (!entry.Accepted) {
      EXPECT_FALSE(Prompts.Messages.empty());
      Control<TLabeledEdit>("MemberKeyEdit")->SetText(QString());
      Form->close();
      EXPECT_FALSE(Form->isVisible());
    }
  }
  // The kept key does not come back into the field, which shows dots.
  Host.MemberKey = ReadMemberKeyText(key);
  Form->show();
  auto* field = Control<TLabeledEdit>("MemberKeyEdit");
  EXPECT_TRUE(field->Text().isEmpty());
  // The hint in the empty field is the only sign that a key is kept.
  EXPECT_FALSE(field->Edit()->placeholderText().isEmpty());
  EXPECT_EQ(field->Edit()->echoMode(), QLineEdit::Password);
  Form->close();
  EXPECT_EQ(MemberKeyText(*Host.MemberKey), key);  // an empty field keeps it
}

TEST_F(ParamsFormTest, GameAddressDebugPortAndSharingHaveTheirFields) {
  ASSERT_TRUE(WriteSetting(Settings, setting::ShareCells, false));
  Form->show();
  EXPECT_EQ(Control<TLabeledEdit>("URLDarneaEdit")->Text(),
            QString::fromStdString(std::string(setting::URLDarnea.Default)));
  EXPECT_EQ(Control<TLabeledEdit>("DebugPortEdit")->Text(), "9222");
  EXPECT_FALSE(Control<QCheckBox>("ShareCellsCheck")->isChecked());
  Form->close();
  // Untouched, the game address keeps its default unwritten.
  EXPECT_FALSE(Settings.ValueExists(kSetupsSection, "URLDarnea"));

  Form->show();
  // Two fields are wrong at once. Each attempt to close reports one of them, the game address
  // first; port 70000 comes up when the address has been corrected.
  Control<TLabeledEdit>("URLDarneaEdit")->SetText("my game/main.php");
  Control<TLabeledEdit>("DebugPortEdit")->SetText("70000");
  Form->close();
  EXPECT_TRUE(Form->isVisible());
  ASSERT_EQ(Prompts.Messages.size(), 1);
  Control<TLabeledEdit>("URLDarneaEdit")->SetText("game.example/main.php");
  Form->close();
  EXPECT_TRUE(Form->isVisible());
  ASSERT_EQ(Prompts.Messages.size(), 2);
  EXPECT_TRUE(Prompts.Messages.back().contains("70000"));
  Control<TLabeledEdit>("DebugPortEdit")->SetText("9333");
  Control<QCheckBox>("ShareCellsCheck")->setChecked(true);
  Form->close();
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(ReadSetting(Settings, setting::URLDarnea), "game.example/main.php");
  EXPECT_EQ(ReadSetting(Settings, setting::DebugPort), 9333);
  EXPECT_TRUE(ReadSetting(Settings, setting::ShareCells));
  EXPECT_EQ(Host.ShareCells, true);
}

TEST_F(ParamsFormTest, EncryptionIsKeptInTheSettingsAndTakenByTheNextConnection) {
  Form->show();
  auto* tls = Control<QCheckBox>("TlsCheck");
  EXPECT_FALSE(tls->isChecked());
  tls->setChecked(true);
  Click("ApplyNetSettingsButton");
  // The connection is made with the choice on the page, before it is kept.
  EXPECT_EQ(Host.TlsAtConnect, true);
  // The button hands the choice to the host only; the settings still hold the old value until the
  // form closes.
  EXPECT_FALSE(ReadSetting(Settings, setting::UseTls));
  Form->close();
  EXPECT_TRUE(ReadSetting(Settings, setting::UseTls));
  EXPECT_EQ(Host.UseTls, true);

  Form->show();
  EXPECT_TRUE(Control<QCheckBox>("TlsCheck")->isChecked());
  // The way back is tested too, since a stored true must be replaced by false and not merely left
  // out.
  Control<QCheckBox>("TlsCheck")->setChecked(false);
  Form->close();
  EXPECT_FALSE(ReadSetting(Settings, setting::UseTls));
  EXPECT_EQ(Host.UseTls, false);
}

TEST_F(ParamsFormTest, TheInterfacePageSaysWhetherTheMapsComeBackAtStartUp) {
  Form->show();
  auto* restore = Control<QCheckBox>("RestoreMapsCheck");
  EXPECT_EQ(restore->parentWidget()->objectName(), "IntfPage");
  EXPECT_TRUE(restore->isChecked());  // no key: on
  restore->setChecked(false);
  Form->close();
  EXPECT_FALSE(ReadSetting(Settings, setting::RestoreMaps));
  Form->show();
  EXPECT_FALSE(Control<QCheckBox>("RestoreMapsCheck")->isChecked());
  Control<QCheckBox>("RestoreMapsCheck")->setChecked(true);
  Form->close();
  EXPECT_TRUE(ReadSetting(Settings, setting::RestoreMaps));
}

TEST_F(ParamsFormTest, FolderFieldsTakeAFolderTheFilesCanGoTo) {
  // A plain file: it cannot serve as a folder itself, nor can a folder be made below it.
  Folder.Write("file", "not a folder");
  const std::string maps = Folder.Path("my maps");
  Form->show();
  EXPECT_EQ(Control<TLabeledEdit>("MapsFolderEdit")->Text().toStdString(), Host.Maps);
  EXPECT_EQ(Control<TLabeledEdit>("FavoritesFolderEdit")->Text().toStdString(), Host.Favorites);
  Form->close();
  // Untouched, the folders stay the program's own and nothing is applied.
  EXPECT_FALSE(Settings.ValueExists(kSetupsSection, "MapsFolder"));
  EXPECT_FALSE(Settings.ValueExists(kSetupsSection, "FavoritesFolder"));
  EXPECT_TRUE(Host.Calls.empty());

  // Compared after every refused entry, so a refusal must leave the settings file as it was, byte
  // for byte.
  const std::string before = Folder.Read("data.ini");
  const struct {
    const char* Field;
    std::string Typed;
  } refused[] = {
      {"MapsFolderEdit", "maps"},
      {"MapsFolderEdit", "/proc/kronvel-maps"},
      {"MapsFolderEdit", Folder.Path("file")},
      {"FavoritesFolderEdit", Folder.Path("file/Favorites")},
      // data.ini could not keep the name: it would name another folder.
      {"MapsFolderEdit", Folder.Path("地图")},
      {"FavoritesFolderEdit", Folder.Path("收藏夹")},
  };
  for (const auto& entry : refused) {
    SCOPED_TRACE(entry.Typed);
    Prompts.Messages.clear();
    Form->show();
    Control<TLabeledEdit>(entry.Field)->SetText(QString::fromStdString(entry.Typed));
    Form->close();
    EXPECT_TRUE(Form->isVisible());
    ASSERT_EQ(Prompts.Messages.size(), 1);
    EXPECT_TRUE(Prompts.Messages.front().contains(QString::fromStdString(entry.Typed)));
    // The refusal brings up the page with the wrong field.
    EXPECT_EQ(Control<QStackedWidget>("Pages")->currentWidget()->objectName(), "IntfPage");
    EXPECT_EQ(Folder.Read("data.ini"), before);
    EXPECT_TRUE(Host.Calls.empty());
    // Back as shown, the dialog closes without writing the folder.
    Control<TLabeledEdit>(entry.Field)
        ->SetText(QString::fromStdString(
            entry.Field == std::string("MapsFolderEdit") ? Host.Maps : Host.Favorites));
    Form->close();
    EXPECT_FALSE(Form->isVisible());
  }
  // A refused entry must leave no folder behind, neither where none can be made nor where only the
  // name was the trouble.
  EXPECT_FALSE(std::filesystem::exists("/proc/kronvel-maps"));
  EXPECT_FALSE(std::filesystem::exists(Folder.Path("地图")));

  Form->show();
  // The folder dialog starts on the field's folder and fills it; cancelled,
  // it leaves the field alone.
  Prompts.Files = {QString::fromStdString(maps), std::nullopt};
  // The first queued answer belongs to this button; the second, an empty one, cancels the dialog
  // of the favourites.
  Control<QToolButton>("MapsFolderButton")->click();
  Control<QToolButton>("FavoritesFolderButton")->click();
  EXPECT_TRUE(Prompts.Starts.front().endsWith(QString::fromStdString(" " + Host.Maps)));
  EXPECT_EQ(Control<TLabeledEdit>("MapsFolderEdit")->Text().toStdString(), maps);
  EXPECT_EQ(Control<TLabeledEdit>("FavoritesFolderEdit")->Text().toStdString(), Host.Favorites);
  Control<TLabeledEdit>("FavoritesFolderEdit")->SetText(QString());
  Form->close();
  EXPECT_FALSE(Form->isVisible());
  // The folder did not exist before: closing the form with the accepted name makes it.
  EXPECT_TRUE(std::filesystem::is_directory(maps));
  EXPECT_EQ(ReadSetting(Settings, setting::MapsFolder), maps);
  // Emptied, the favourites go back to the program's own folder.
  EXPECT_TRUE(Settings.ValueExists(kSetupsSection, "FavoritesFolder"));
  EXPECT_EQ(ReadSetting(Settings, setting::FavoritesFolder), "");
  // Both folders changed in one closing, yet the host is told once.
  EXPECT_EQ(Host.Calls, std::vector<std::string>{"apply folders"});
}

}  // namespace
}  // namespace kronvel
