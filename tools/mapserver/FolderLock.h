#pragma once

#include <memory>
#include <string>

#include "core/Result.h"

namespace kronvel {

// The lock a server holds on its data folder while it runs ("server.lock",
// for the server's user alone); a revert of a stopped server's maps holds it
// while it rewrites them, so that no server starts on them meanwhile.
class TFolderLock {
 public:
  enum TTaken { flTaken, flHeld, flFailed };
  // flHeld: another process holds it.
  static std::unique_ptr<TFolderLock> Take(const std::string& dataFolder, TTaken& taken,
                                           std::string& problem);
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  explicit TFolderLock(int descriptor) : Descriptor(descriptor) {}
  int Descriptor = -1;
};

}  // namespace kronvel
