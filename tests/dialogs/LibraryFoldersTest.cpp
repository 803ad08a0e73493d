/*
 * Checks that the library folders are moved beside the settings file while programs started for
 * the user still get the desktop's own environment. A script named xdg-open, put first in PATH,
 * writes down what it receives, and TEnvironmentValue undoes each change when its test ends.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdlib>
#include <optional>
#include <string>

#include "WaitFor.h"
#include "app/TLibraryFolders.h"

namespace kronvel {
namespace {

// Sets an environment variable for one test and puts the old value back.
class TEnvironmentValue {
 public:
  // The old value is copied before the variable changes, because the pointer from getenv may not
  // survive that. No value means unset. Only the pointer to the name is kept, so pass a literal.
  TEnvironmentValue(const char* name, const std::optional<std::string>& value) : Name(name) {
    if (const char* old = std::getenv(name))
      Old = old;
    if (value)
      ::setenv(name, value->c_str(), 1);
    else
      ::unsetenv(name);
  }
  ~TEnvironmentValue() {
    if (Old)
      ::setenv(Name, Old->c_str(), 1);
    else
      ::unsetenv(Name);
  }

 private:
  const char* Name;
  std::optional<std::string> Old;
};

TEST(LibraryFolders, ProgramsStartedForTheUserKeepTheDesktopsFolders) {
  QTemporaryDir folder;
  const std::string root = folder.path().toStdString();
  // The desktop's opener, standing in: it writes down what it was given.
  QFile opener(folder.filePath(QStringLiteral("xdg-open")));
  ASSERT_TRUE(opener.open(QIODevice::WriteOnly));
  // The script writes to another name and then renames, so the test never reads half a file.
  // ${X-unset} prints "unset" only for a variable that does not exist.
  opener.write(
      "#!/bin/sh\n"
      "{ echo \"$1\"; echo \"config=${XDG_CONFIG_HOME-unset}\";"
      " echo \"cache=${XDG_CACHE_HOME-unset}\"; } > \"$(dirname \"$0\")/seen.part\"\n"
      "mv \"$(dirname \"$0\")/seen.part\" \"$(dirname \"$0\")/seen\"\n");
  opener.close();
  opener.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // The old PATH stays behind the new folder because the script needs dirname and mv.
  const TEnvironmentValue path("PATH", root + ":" + std::getenv("PATH"));
  const TEnvironmentValue config("XDG_CONFIG_HOME", std::string("/desktop/config"));
  // One variable set and one unset, to cover both ways of restoring.
  const TEnvironmentValue cache("XDG_CACHE_HOME", std::nullopt);
  const TEnvironmentValue data("XDG_DATA_HOME", std::nullopt);
  const TEnvironmentValue state("XDG_STATE_HOME", std::nullopt);

  std::string arguments[] = {"kronvel", "--settings", root + "/stick/data.ini"};
  char* argv[] = {arguments[0].data(), arguments[1].data(), arguments[2].data()};
  KeepLibraryFilesBesideSettings(3, argv);
  EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), root + "/stick/qt/config");
  EXPECT_EQ(std::string(std::getenv("XDG_CACHE_HOME")), root + "/stick/qt/cache");

  EXPECT_TRUE(OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/manual/index.html"))));
  QFile seen(folder.filePath(QStringLiteral("seen")));
  // The opener runs as a process of its own, so its file may come later.
  ASSERT_TRUE(test::WaitFor([&] { return seen.exists(); }));
  ASSERT_TRUE(seen.open(QIODevice::ReadOnly));
  EXPECT_EQ(seen.readAll(), "file:///manual/index.html\nconfig=/desktop/config\ncache=unset\n");
}

// Without xdg-utils nothing opens a document: the caller learns of it.
TEST(LibraryFolders, OpeningWithoutTheDesktopsOpenerFails) {
  QTemporaryDir emptyFolder;
  const TEnvironmentValue path("PATH", emptyFolder.path().toStdString());
  EXPECT_FALSE(OpenWithDesktop(QUrl::fromLocalFile(QStringLiteral("/manual/index.html"))));
}

}  // namespace
}  // namespace kronvel
