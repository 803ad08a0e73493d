#include <gtest/gtest.h>

#include <QFileInfo>

#include "app/ShellCommands.h"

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

}  // namespace
}  // namespace kronvel
