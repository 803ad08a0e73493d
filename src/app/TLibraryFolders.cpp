#include "app/TLibraryFolders.h"

#include <QDesktopServices>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QUrl>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "settings/SettingsLocation.h"

namespace kronvel {
namespace {

// The desktop's own value of each variable this process changed; nothing
// for one that was not set.
struct TDesktopValue {
  std::string Name;
  std::optional<std::string> Value;
};
std::vector<TDesktopValue>& DesktopValues() {
  static std::vector<TDesktopValue> values;
  return values;
}

}  // namespace

void KeepLibraryFilesBesideSettings(int argc, char** argv) {
  // Skips the program name, so argc must be at least 1.
  const auto option = SettingsOptionOf(std::vector<std::string>(argv + 1, argv + argc));
  if (!option || !option->has_value())
    return;  // a faulty option is told once the windows can show it
  for (const TEnvironmentValue& value : FolderEnvironmentBeside(**option)) {
    const char* desktop = std::getenv(value.Name.c_str());
    // Recorded before setenv replaces the value; a variable that was not set is kept as nullopt,
    // distinct from an empty one.
    DesktopValues().push_back(
        {value.Name, desktop ? std::optional<std::string>(desktop) : std::nullopt});
    ::setenv(value.Name.c_str(), value.Value.c_str(), 1);
  }
}

bool OpenWithDesktop(const QUrl& url) {
  // The desktop's opener of every document; without it nothing would open.
  if (QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty())
    return false;
  if (DesktopValues().empty())
    return QDesktopServices::openUrl(url);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  for (const TDesktopValue& value : DesktopValues()) {
    const QString name = QString::fromStdString(value.Name);
    if (value.Value)
      environment.insert(name, QString::fromStdString(*value.Value));
    else
      environment.remove(name);
  }
  QProcess opener;
  opener.setProgram(QStringLiteral("xdg-open"));
  opener.setArguments({url.toString(QUrl::FullyEncoded)});
  opener.setProcessEnvironment(environment);
  return opener.startDetached();
}

}  // namespace kronvel
