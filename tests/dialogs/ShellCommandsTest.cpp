/*
 * Checks the version line shown to the user and the address of the manual's page. HelpFileUrl runs
 * on the data folder of the source tree, so the tests also fail when an expected help page is
 * missing on disk.
 */
#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/ShellCommands.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

TEST(AboutVersionTextTest, VersionOfTheBuild) {
  EXPECT_EQ(AboutVersionText(), QString("Версия: ") + KRONVEL_VERSION);
  EXPECT_EQ(AboutVersionText("1.2.3"), "Версия: 1.2.3");
  EXPECT_EQ(AboutVersionText(""), "Версия: 0.0.0.0");
}

TEST(HelpFileTest, TheManualShipsWithTheProgram) {
  const QUrl url = HelpFileUrl(QString(KRONVEL_SOURCE_DIR) + "/data");
  ASSERT_TRUE(url.isLocalFile());
  EXPECT_TRUE(url.toLocalFile().endsWith("/data/help/index.html"));
  EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
}

TEST(HelpFileTest, TheManualOfTheLanguageLoadedAndOnlyInsideItsFolder) {
  // A page outside the help folder, by climbing up or by an absolute path, falls back to the
  // default index.html.
  const struct {
    const char* Page;  // the language file's page; none: a file without the key
    const char* Opened;
  } cases[] = {
      {nullptr, "/data/help/index.html"},
      {"help/en/index.html", "/data/help/en/index.html"},
      {"help/../../secret.html", "/data/help/index.html"},
      {"/etc/passwd", "/data/help/index.html"},
  };
  for (const auto& entry : cases) {
    // The language table is shared, so each case starts without the key left by the one before.
    LangTable().clear();
    if (entry.Page != nullptr)
      LangTable() = {{"MAINFORM.HELPPAGE", entry.Page}};
    const QUrl url = HelpFileUrl(QString(KRONVEL_SOURCE_DIR) + "/data");
    EXPECT_TRUE(url.toLocalFile().endsWith(entry.Opened)) << url.toLocalFile().toStdString();
    EXPECT_TRUE(QFileInfo::exists(url.toLocalFile()));
  }
  // Later tests must not see the last case's page.
  LangTable().clear();
}

}  // namespace
}  // namespace kronvel
