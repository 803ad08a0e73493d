#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QString>
#include <memory>
#include <string>

#include "DialogFakes.h"
#include "PlayerActions.h"
#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "app/TProgramWindows.h"
#include "app/TSettingsPage.h"
#include "settings/LanguageFiles.h"

namespace kronvel::test {

// The program's windows over the program's language files, switched to the
// language the test is given (its name as the language box shows it).
class TWindowsInLanguage : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    LangTable().clear();
    ASSERT_TRUE(Settings.WriteString("Login", "DontShow", "1"));
    Windows =
        std::make_unique<TProgramWindows>(Settings, Keys, Prompts, Browser, Game,
                                          TProgramWindows::TFiles{LangFolderOfSources(), {}, {}});
    Windows->Start();
    QComboBox* languages =
        test::SetupsControl<QComboBox>(test::Setups(Windows->MainForm()), "LangCombo");
    const int chosen = languages->findText(QString::fromUtf8(GetParam()));
    ASSERT_GE(chosen, 0);
    languages->setCurrentIndex(chosen);
    emit languages->activated(chosen);
    ASSERT_TRUE(Prompts.Told.empty());
  }
  void TearDown() override {
    Windows.reset();
    LangTable().clear();
  }
  bool English() const { return std::string(GetParam()) == "English"; }

  TTempFolder Folder;
  TIniFile Settings{Folder.Path("data.ini")};
  TMemoryKeySource KeyPlace;
  TKeyChain Keys{{&KeyPlace}};
  TScriptedDialogs Prompts;
  TRecordedBrowser Browser;
  TNoGameLink Game;
  std::unique_ptr<TProgramWindows> Windows;
};

// The test names of the two languages.
inline std::string LanguageName(const ::testing::TestParamInfo<const char*>& language) {
  return std::string(language.index == 0 ? "Russian" : "English");
}

}  // namespace kronvel::test

// Instantiates a TWindowsInLanguage suite in Russian and in English.
#define KRONVEL_IN_BOTH_LANGUAGES(suite)                                                  \
  INSTANTIATE_TEST_SUITE_P(BothLanguages, suite, ::testing::Values("Русский", "English"), \
                           ::kronvel::test::LanguageName)
