// The README and both manuals name every key of the main window's menus,
// the markers tab and the legend of the map's pictures.
#include <gtest/gtest.h>

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QRegularExpression>
#include <QTabWidget>
#include <memory>

#include "TMainFormFakes.h"
#include "app/TMainForm.h"
#include "settings/LanguageFiles.h"

namespace kronvel {
namespace {

// A document's text with the key marks taken out: "<kbd>Ctrl</kbd>+<kbd>Z</kbd>"
// reads "Ctrl+Z", and "`Ctrl++`" reads "Ctrl++".
QString KeyText(const char* path) {
  QFile file(QStringLiteral(KRONVEL_SOURCE_DIR "/") + QString::fromLatin1(path));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
  QString text = QString::fromUtf8(file.readAll());
  text.remove(QRegularExpression(QStringLiteral("</?kbd>|`")));
  return text;
}

TEST(ManualKeys, EveryMenuKeyTheMarkersTabAndTheLegendAreDescribed) {
  LangTable().clear();
  test::TMainFormFakes fakes;
  TMainForm form(fakes.Parts());
  form.FormCreate();
  QStringList keys;
  for (const QAction* action : form.findChildren<QAction*>()) {
    for (const QKeySequence& key : action->shortcuts())
      keys << key.toString(QKeySequence::PortableText);
  }
  keys.removeDuplicates();
  ASSERT_GE(keys.size(), 15);
  const struct {
    const char* Path;
    const char* MarkersTab;
    const char* Legend;
  } documents[] = {{"README.md", "Маркеры", "data/help/legend.png"},
                   {"data/help/index.html", "Маркеры", "legend.png"},
                   {"data/help/en/index.html", "Markers", "../legend.png"}};
  for (const auto& document : documents) {
    const QString text = KeyText(document.Path);
    for (const QString& key : keys)
      EXPECT_TRUE(text.contains(key)) << document.Path << " lacks " << key.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(document.MarkersTab))) << document.Path;
    EXPECT_TRUE(text.contains(QString::fromLatin1(document.Legend))) << document.Path;
  }
  EXPECT_TRUE(QFileInfo::exists(QStringLiteral(KRONVEL_SOURCE_DIR "/data/help/legend.png")));
}

}  // namespace
}  // namespace kronvel
