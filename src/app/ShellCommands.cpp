/*
 * Builds the about box's version line and finds the manual, accepting a page named by the language
 * file only inside the help folder.
 */
#include "app/ShellCommands.h"

#include <QDir>

#include "app/QtLangText.h"

namespace kronvel {

QString AboutVersionText(const std::string& version) {
  const QString shown =
      version.empty() ? QStringLiteral("0.0.0.0") : QString::fromStdString(version);
  return QStringLiteral("Версия: ") + shown;
}

QString AboutVersionText() {
  return AboutVersionText(KRONVEL_VERSION);
}

QString HelpPageOfLanguage() {
  const QString designed = QStringLiteral("help/index.html");
  // A language file without the key gives the designed page, which passes the test below.
  const QString page = LangQ("MainForm.HelpPage", "help/index.html");
  // Only a whole ".." segment is refused: help/../a.html fails, help/a..b.html passes.
  const bool inHelpFolder = page.startsWith(QStringLiteral("help/")) &&
                            !page.split(QLatin1Char('/')).contains(QStringLiteral("..")) &&
                            !page.contains(QLatin1Char('\\')) &&
                            page.endsWith(QStringLiteral(".html"));
  return inHelpFolder ? page : designed;
}

QUrl HelpFileUrl(const QString& dataFolder) {
  return QUrl::fromLocalFile(QDir(dataFolder).filePath(HelpPageOfLanguage()));
}

}  // namespace kronvel
