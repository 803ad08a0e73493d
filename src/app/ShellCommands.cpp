#include "app/ShellCommands.h"

#include <QDir>

#include "app/TLibraryFolders.h"

namespace kronvel {

QString AboutVersionText(const std::string& version) {
  const QString shown =
      version.empty() ? QStringLiteral("0.0.0.0") : QString::fromStdString(version);
  return QStringLiteral("Версия: ") + shown;
}

QString AboutVersionText() {
  return AboutVersionText(KRONVEL_VERSION);
}

QUrl HelpFileUrl(const QString& dataFolder) {
  return QUrl::fromLocalFile(QDir(dataFolder).filePath("help/index.html"));
}

void HelpItemClick(const QString& dataFolder) {
  OpenWithDesktop(HelpFileUrl(dataFolder));
}

}  // namespace kronvel
