#pragma once

#include <QString>
#include <QUrl>
#include <string>

namespace kronvel {

// The about box's version line: "Версия: " and the version the program was
// built as ("0.0.0.0" when it was built without one).
QString AboutVersionText();
QString AboutVersionText(const std::string& version);

// The manual of the language loaded, relative to the data folder: its
// "MainForm.HelpPage" when that is a page in the folder "help" (no "..",
// no absolute path), else the designed help/index.html.
QString HelpPageOfLanguage();
// The manual of the language loaded under the program's data folder.
QUrl HelpFileUrl(const QString& dataFolder);

}  // namespace kronvel
