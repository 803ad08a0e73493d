/*
 * Replaces the running process with the Qt helper program, found from the folder of the running
 * executable. A successful execv never returns, so whatever follows it in HandToQtHelper is the
 * failure path.
 */
#include "QtHelper.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <vector>

#include "TMapToolCommand.h"

namespace kronvel::maptool {
namespace {

constexpr const char* kHelperName = "kronvel-maptool-qt";

// The folder of this program's own file, whatever name it was started by.
std::string OwnFolder() {
  std::vector<char> path(4096);
  // readlink writes no terminating zero, so the string below is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0)
    return {};
  const std::string own(path.data(), static_cast<std::size_t>(length));
  return own.substr(0, own.rfind('/'));
}

}  // namespace

int HandToQtHelper(const std::string& command, char** argv) {
  const std::string folder = OwnFolder();
  const std::string candidates[] = {
      folder + "/" + KRONVEL_MAPTOOL_QT_HELPER_DIR + "/" + kHelperName,
      folder + "/" + kHelperName,
  };
  std::string tried;
  for (const std::string& helper : candidates) {
    if (folder.empty() || ::access(helper.c_str(), X_OK) != 0)
      continue;
    ::execv(helper.c_str(), argv);
    // A helper that is executable but fails to start ends the search; the next candidate is not
    // tried.
    return Refuse("kronvel-maptool " + command + ": cannot run " + helper + ": " +
                  std::strerror(errno));
  }
  return Refuse("kronvel-maptool " + command + ": it needs " + kHelperName + ", which is not in " +
                candidates[0].substr(0, candidates[0].rfind('/')) + " nor beside the program");
}

}  // namespace kronvel::maptool
