/*
 * Starts the program's windows over a temporary data.ini, works them through menu items, combo
 * boxes and timers as a user would, and reads back widgets, stores and settings. The browser, the
 * prompts and the game link are fakes. Settings meant for start-up have to be written with Set
 * before Start, which builds the windows from them. A modal dialog holds up the code that opened
 * it, so a short timer runs inside the dialog's event loop, finds the active modal widget, fills
 * it in and closes it.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>
#include <functional>

#include "DialogFakes.h"
#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "app/TAboutForm.h"
#include "app/TControlPanel.h"
#include "app/TLabeledEdit.h"
#include "app/TLogPassForm.h"
#include "app/TMainForm.h"
#include "app/TParamsForm.h"
#include "app/TProgramWindows.h"
#include "app/TSettingsPage.h"
#include "net/client/TNetObj.h"
#include "settings/ColorProfileStore.h"
#include "settings/LanguageFiles.h"
#include "settings/PasswordStore.h"
#include "view/TMapGrid.h"

namespace kronvel {
namespace {

using test::TScriptedDialogs;
using test::TTempFolder;

// The program's windows over a data.ini of their own and the language files
// of the program; the nick dialog is answered by `NickDialogUser`.
class ProgramWindowsTest : public ::testing::Test {
 protected:
  // The language table is shared by the whole process, so texts left by another test would show up
  // in these windows.
  void SetUp() override { LangTable().clear(); }
  void TearDown() override {
    // The windows go first, while the settings, keys and fakes they were given still exist.
    Windows.reset();
    LangTable().clear();
  }
  void Set(const char* section, const char* key, const char* value) {
    // A failed assertion leaves only this helper; the test itself runs on with the failure
    // recorded.
    ASSERT_TRUE(Settings.WriteString(section, key, value));
  }
  void Start() {
    // Set before the windows start, because the start-up layout already calls it. The callback
    // uses Windows, so a layout may run only once the constructor has returned and the pointer is
    // set.
    Browser.OnLayout = [this](bool) {
      ++Layouts;
      // The embedded layout builds the window anew, which drops its style.
      Windows->MainForm().setWindowFlag(Qt::WindowStaysOnTopHint, false);
    };
    Windows = std::make_unique<TProgramWindows>(
        Settings, Keys, Prompts, Browser, Game,
        TProgramWindows::TFiles{test::LangFolderOfSources(), {}, {}});
    // The watcher must run before Start, which does not return while the nick dialog is open.
    WatchNickDialog();
    Windows->Start();
    Watcher.stop();
  }
  // Every showing of the nick dialog is counted and handed to the user.
  void WatchNickDialog() {
    // Tests call this again after Start, which adds a further connection. A showing is still
    // counted once: the first handler leaves the dialog closed, and the others then find none
    // active.
    Watcher.setInterval(5);
    QObject::connect(&Watcher, &QTimer::timeout, [this] {
      // The cast gives null both when no modal window is open and when it is a different one, so
      // other dialogs are left alone.
      auto* dialog = qobject_cast<TLogPassForm*>(QApplication::activeModalWidget());
      if (dialog == nullptr)
        return;
      ++NickDialogShown;
      NickDialogUser(*dialog);
      // A dialog that the user function left open is rejected here, or the code that opened it
      // would wait forever.
      if (dialog->isVisible())
        dialog->reject();
    });
    Watcher.start();
  }
  TMainForm& Form() { return Windows->MainForm(); }
  TSettingsPage& Setups() { return test::Setups(Form()); }
  void ChooseLanguage(const QString& name) {
    QComboBox* box = test::SetupsControl<QComboBox>(Setups(), "LangCombo");
    box->setCurrentIndex(box->findText(name));
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand.
    emit box->activated(box->currentIndex());
  }

  TTempFolder Folder;
  // The order of the members matters: Settings needs the folder, and Keys needs KeyPlace to exist.
  TIniFile Settings{Folder.Path("data.ini")};
  test::TMemoryKeySource KeyPlace;
  TKeyChain Keys{{&KeyPlace}};
  TScriptedDialogs Prompts;
  test::TRecordedBrowser Browser;
  test::TNoGameLink Game;
  std::unique_ptr<TProgramWindows> Windows;
  QTimer Watcher;
  int NickDialogShown = 0;
  std::function<void(TLogPassForm&)> NickDialogUser = [](TLogPassForm&) {};
  int Layouts = 0;
};

TEST_F(ProgramWindowsTest, FirstRunWithoutSettingsFile) {
  Start();
  // Without a stored DontShow the nick dialog opens during start-up; the default NickDialogUser
  // does nothing, so the watcher rejects it.
  EXPECT_EQ(NickDialogShown, 1);
  EXPECT_EQ(Form().windowTitle(), QStringLiteral("Кронвел Лабиринта"));
  EXPECT_EQ(Form().Store().MapKind, mkLabyrinth);
  // The button of the kind shown is checked, the others not.
  EXPECT_TRUE(test::SetupsControl<QRadioButton>(Setups(), "LabRadioButton")->isChecked());
  for (QRadioButton* kind : {test::SetupsControl<QRadioButton>(Setups(), "CastleRadioButton"),
                             test::SetupsControl<QRadioButton>(Setups(), "ForestRadioButton")})
    EXPECT_FALSE(kind->isChecked()) << kind->objectName().toStdString();
  for (QCheckBox* on : {test::SetupsControl<QCheckBox>(Setups(), "WhiteCheckBox"),
                        test::SetupsControl<QCheckBox>(Setups(), "RedCheckBox"),
                        test::SetupsControl<QCheckBox>(Setups(), "BlueCheckBox"),
                        test::SetupsControl<QCheckBox>(Setups(), "GreenCheckBox"),
                        test::SetupsControl<QCheckBox>(Setups(), "SimpleCheckBox"),
                        test::SetupsControl<QCheckBox>(Setups(), "LoadImagesCheckBox")})
    EXPECT_TRUE(on->isChecked()) << on->objectName().toStdString();
  EXPECT_FALSE(test::SetupsControl<QCheckBox>(Setups(), "MetatlCheckBox")->isChecked());
  EXPECT_FALSE(test::SetupsControl<QCheckBox>(Setups(), "GoldCheckBox")->isChecked());
  EXPECT_EQ(test::Grid(Form()).CellSize(), 20);
  EXPECT_EQ(test::Grid(Form()).Scene().DoorInset, 7);
  EXPECT_TRUE(test::AutoSaveTimer(Form()).isActive());
  EXPECT_TRUE(test::StaminaTimer(Form()).isActive());
  EXPECT_EQ(Layouts, 1);
  EXPECT_TRUE(Prompts.Told.empty());
  ASSERT_NE(Windows->ParamsForm(), nullptr);
  ASSERT_NE(Windows->AboutForm(), nullptr);
  EXPECT_EQ(Form().size(), QSize(669, 585));
  const QPoint middle = QGuiApplication::primaryScreen()->availableGeometry().center();
  // Centres are whole pixels and may be rounded, so the two distances together may come to 2
  // pixels.
  EXPECT_LE((Form().geometry().center() - middle).manhattanLength(), 2);
}

TEST_F(ProgramWindowsTest, DontShowSkipsTheNickDialog) {
  Set("Login", "DontShow", "1");
  Start();
  EXPECT_EQ(NickDialogShown, 0);
}

// The two values are mended differently: map index 7 falls back to 0, the first entry, while cell
// size 55 is cut to the upper limit of 40.
TEST_F(ProgramWindowsTest, SavedValuesOutsideTheirRangesAreMended) {
  Set("Setups", "LabComboBox", "7");
  Set("Setups", "CellSizeSpin", "55");
  Start();
  EXPECT_EQ(test::SetupsControl<QComboBox>(Setups(), "LabComboBox")->currentIndex(), 0);
  EXPECT_EQ(Form().Store().LabIndex, 0);
  EXPECT_EQ(test::Grid(Form()).CellSize(), 40);
  EXPECT_EQ(test::SetupsControl<QSpinBox>(Setups(), "CellSizeSpin")->value(), 40);
  // The mended size is also written back. The fallback of 0 makes a missing key fail here instead
  // of passing as 40.
  EXPECT_EQ(Settings.ReadInteger("Setups", "CellSizeSpin", 0), 40);
}

TEST_F(ProgramWindowsTest, OwnPlayerNamesTheSelectedMapsFromStartUpOn) {
  Set("Login", "DontShow", "1");
  Set("Setups", "LabComboBox", "2");
  Set("Setups", "CastleComboBox", "3");
  Set("Setups", "ForestComboBox", "5");
  Start();
  const TNetPlayer& own = Windows->NetObj().OwnPlayer;
  // All three numbers come from the settings, before any map has been chosen by hand.
  EXPECT_EQ(std::tuple(own.LabNo, own.CastleNo, own.ForestNo), std::tuple(2, 3, 5));
  test::ChooseMap(Form(), mkCastle, 1);
  test::ChooseMap(Form(), mkForest, 7);
  // Choosing a castle and a forest changes just those two numbers; the labyrinth keeps its 2 from
  // the settings.
  EXPECT_EQ(std::tuple(own.LabNo, own.CastleNo, own.ForestNo), std::tuple(2, 1, 7));
}

TEST_F(ProgramWindowsTest, StayOnTopOutlastsTheEmbeddedLayout) {
  Set("Setups", "StayOnTopCheckBox", "1");
  Set("Setups", "IsSDI", "0");
  Start();
  EXPECT_EQ(Layouts, 1);
  EXPECT_FALSE(Browser.External);
  EXPECT_TRUE(test::SetupsControl<QCheckBox>(Setups(), "StayOnTopCheckBox")->isChecked());
  // The layout callback in Start has cleared this flag, so finding it set shows that it is applied
  // again after the layout.
  EXPECT_TRUE(Form().windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(ProgramWindowsTest, StoredNickAndPasswordReachTheMainWindow) {
  Set("Login", "DontShow", "1");
  Set("Login", "Nick", "Hero");
  // The password is stored with the same key chain that the windows are given, which they need to
  // read it back.
  ASSERT_TRUE(StorePassword(Settings, Keys, "secret"));
  Start();
  EXPECT_EQ(Form().Login().LoginNick(), "Hero");
  EXPECT_EQ(Form().Login().LoginPassword(), "secret");
  EXPECT_EQ(Windows->NetObj().OwnPlayer.NetNick, "Hero");
}

TEST_F(ProgramWindowsTest, LanguageSwitchRetranslatesEveryWindow) {
  Set("Login", "DontShow", "1");
  Start();
  // The widgets are looked up once, before the switch, so the new texts must appear in these same
  // objects rather than in rebuilt ones.
  auto* cellSizeLabel = Form().findChild<QLabel*>("CellSizeLabel");
  auto* quitButton = Windows->ParamsForm()->findChild<QPushButton*>("QuitButton");
  auto* aboutButton = Windows->AboutForm()->findChild<QPushButton*>("Button1");
  ASSERT_TRUE(cellSizeLabel && quitButton && aboutButton);
  // A tick of the stamina timer shows the panel.
  Form().Maps().Apply(TPageStateChanged{.Stamina = 99});
  // Stamina was applied as 99, and one tick brings it to the 100% that both cases expect.
  test::Tick(test::StaminaTimer(Form()));
  struct TCase {
    QString Language, CellSize, Close, Title, Explored, Stamina;
  };
  // English comes first because the program starts in Russian; this way both cases are real
  // changes of language.
  for (const TCase& c : {TCase{"English", "Cell size", "Close", "Kronvel of the Labyrinth",
                               "Explored: 0%", "Stamina: 100%"},
                         TCase{"Русский", "Размер клетки", "Закрыть", "Кронвел Лабиринта",
                               "Исследовано: 0%", "Выносливость: 100%"}}) {
    // The counts are taken before the switch, so that each choice is shown to rebuild once, not
    // twice or never.
    const int builds = Browser.FavouriteBuilds;
    const int browserTexts = Browser.LanguageTextShows;
    ChooseLanguage(c.Language);
    // The favourites menu and the browsers' own texts are built again.
    EXPECT_EQ(Browser.FavouriteBuilds, builds + 1);
    EXPECT_EQ(Browser.LanguageTextShows, browserTexts + 1);
    // The texts built from message keys follow the language too.
    EXPECT_EQ(Form().windowTitle(), c.Title);
    EXPECT_EQ(test::StatusPanel(Form(), 0).text(), c.Explored);
    EXPECT_EQ(test::StatusPanel(Form(), 1).text(), c.Stamina);
    EXPECT_EQ(cellSizeLabel->text(), c.CellSize);
    EXPECT_EQ(quitButton->text(), c.Close);
    EXPECT_EQ(aboutButton->text(), c.Close);
    EXPECT_EQ(QString::fromStdString(LangText("ApplicationTitle")), c.Title);
    EXPECT_EQ(Settings.ReadString("Setups", "Lang", ""), c.Language.toStdString());
  }
  EXPECT_TRUE(Prompts.Told.empty());
}

TEST_F(ProgramWindowsTest, NickAndPasswordCommandSavesOrCloses) {
  Set("Login", "DontShow", "1");
  Start();
  // Opens the nick dialog from the menu and lets `user` act in it. The trigger returns only after
  // the dialog has closed, so the function and the watcher have to be in place before it.
  const auto runCommand = [this](std::function<void(TLogPassForm&)> user) {
    NickDialogUser = std::move(user);
    WatchNickDialog();
    Form().Menus().LogPassItem->trigger();
    Watcher.stop();
  };
  runCommand([](TLogPassForm& dialog) {
    dialog.findChild<TLabeledEdit*>("NickEdit")->Edit()->setText("Hero");
    dialog.findChild<TLabeledEdit*>("PassEdit")->Edit()->setText("pw");
    dialog.findChild<QPushButton*>("SaveButton")->click();
  });
  EXPECT_EQ(NickDialogShown, 1);
  EXPECT_EQ(Form().Login().LoginNick(), "Hero");
  EXPECT_EQ(Form().Login().LoginPassword(), "pw");
  EXPECT_EQ(Settings.ReadString("Login", "Nick", ""), "Hero");
  // With a nick and a password present, logging in becomes possible from both the button and the
  // menu.
  EXPECT_TRUE(test::Part<QPushButton>(Form(), "LogButton").isEnabled());
  EXPECT_TRUE(Form().Menus().LoginItem->isEnabled());

  // Closing drops the edits, the emptied password included; the form and the file keep what was
  // saved before.
  runCommand([](TLogPassForm& dialog) {
    dialog.findChild<TLabeledEdit*>("NickEdit")->Edit()->setText("Other");
    dialog.findChild<TLabeledEdit*>("PassEdit")->Edit()->clear();
    dialog.findChild<QPushButton*>("CloseButton")->click();
  });
  EXPECT_EQ(NickDialogShown, 2);
  EXPECT_EQ(Form().Login().LoginNick(), "Hero");
  EXPECT_EQ(Form().Login().LoginPassword(), "pw");
  EXPECT_EQ(Settings.ReadString("Login", "Nick", ""), "Hero");
}

TEST_F(ProgramWindowsTest, ParametersCommandAppliesTheChosenProfile) {
  Set("Login", "DontShow", "1");
  Start();
  TColorProfile night = DefaultProfile;
  // A colour unlike the default's, so the grid can show it only if the profile was really applied.
  night.BackColor = 0x123456;
  ASSERT_TRUE(WriteColorProfile(Settings, "Night", night));
  // Written after Start, so the windows do not know of the profile until the parameters dialog has
  // been opened and closed.
  Set("Setups", "CurProfile", "Night");
  int shown = 0;
  QTimer closer;
  closer.setInterval(5);
  QObject::connect(&closer, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<TParamsForm*>(QApplication::activeModalWidget())) {
      ++shown;
      // Nothing is edited; closing the dialog is enough to apply the profile named in the
      // settings.
      dialog->close();
    }
  });
  closer.start();
  Form().Menus().ParamItem->trigger();
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(test::Grid(Form()).Scene().Profile->BackColor, night.BackColor);
  EXPECT_EQ(Layouts, 1);  // the mode did not change
}

TEST_F(ProgramWindowsTest, SavesAndFavouritesFollowTheFoldersOfTheSettings) {
  const std::string before = Folder.Path("before");
  const std::string after = Folder.Path("after");
  const std::string favourites = Folder.Path("links");
  Set("Login", "DontShow", "1");
  Set("Setups", "MapsFolder", before.c_str());
  Start();
  // An autosave gives a written path, whose folder shows where saves go at present.
  test::Tick(test::AutoSaveTimer(Form()));
  EXPECT_EQ(QFileInfo(Form().FileCommands().LastWrittenPath()).absolutePath().toStdString(),
            before);
  EXPECT_TRUE(Browser.Favorites.empty());  // the program's own folder
  const int builds = Browser.FavouriteBuilds;

  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<TParamsForm*>(QApplication::activeModalWidget())) {
      auto* maps = dialog->findChild<TLabeledEdit*>(QStringLiteral("MapsFolderEdit"));
      // The dialog must first show the folder in use; the new one is typed over it and taken when
      // the dialog closes.
      EXPECT_EQ(maps->Text().toStdString(), before);
      maps->SetText(QString::fromStdString(after));
      dialog->findChild<TLabeledEdit*>(QStringLiteral("FavoritesFolderEdit"))
          ->SetText(QString::fromStdString(favourites));
      dialog->close();
    }
  });
  user.start();
  Form().Menus().ParamItem->trigger();
  user.stop();
  test::Tick(test::AutoSaveTimer(Form()));
  EXPECT_EQ(QFileInfo(Form().FileCommands().LastWrittenPath()).absolutePath().toStdString(), after);
  // The remembered path alone would not prove a save, so the file itself is looked for.
  EXPECT_TRUE(QFileInfo::exists(Form().FileCommands().LastWrittenPath()));
  EXPECT_EQ(Browser.Favorites, favourites);
  // Changing the favourites folder rebuilds the menu once.
  EXPECT_EQ(Browser.FavouriteBuilds, builds + 1);
}

// "Только Кронвел" chosen with nothing on the debugging port: the user
// learns the port and the command line that starts a browser on it, before
// the window changes.
TEST_F(ProgramWindowsTest, TheExternalLayoutWithoutABrowserSaysHowToStartOne) {
  QTcpServer closed;
  // Listening on port 0 yields a free port number; closing the server then leaves nobody answering
  // on it.
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
  const std::string port = std::to_string(closed.serverPort());
  closed.close();
  Set("Login", "DontShow", "1");
  Set("Setups", "DebugPort", port.c_str());
  Start();
  // Stays -1 if the external layout never happens, which the check for 1 below tells apart from a
  // layout without a message.
  qsizetype messagesAtLayout = -1;
  // Replaces the callback only after Start, so the layout of the start-up is not recorded.
  Browser.OnLayout = [&](bool external) {
    if (external)
      messagesAtLayout = Prompts.Messages.size();
  };
  QTimer user;
  user.setInterval(5);
  QObject::connect(&user, &QTimer::timeout, [&] {
    if (auto* dialog = qobject_cast<TParamsForm*>(QApplication::activeModalWidget())) {
      dialog->findChild<QRadioButton*>(QStringLiteral("SDIRadio"))->setChecked(true);
      dialog->close();
    }
  });
  user.start();
  Form().Menus().ParamItem->trigger();
  user.stop();
  // One message at the moment of the layout shows that the note came before the window changed.
  // This has to be an ASSERT, since the next line reads the first message.
  ASSERT_EQ(messagesAtLayout, 1);
  const QString note = Prompts.Messages[0];
  EXPECT_TRUE(note.contains(QString::fromStdString(port))) << note.toStdString();
  EXPECT_TRUE(
      note.contains(QStringLiteral("--remote-debugging-port=") + QString::fromStdString(port)))
      << note.toStdString();
}

}  // namespace
}  // namespace kronvel
