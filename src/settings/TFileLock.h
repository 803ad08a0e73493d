#pragma once

#include <string>

#include "core/Result.h"

namespace kronvel {

// An exclusive advisory lock (flock) on a lock file, held from Take until
// the value goes. Every open of the file locks on its own, so two threads of
// one program wait for each other as two programs do. The lock file is made
// when missing, readable by its owner only, and stays in place: removing it
// would let a writer lock a file another writer no longer sees.
class TFileLock {
 public:
  // Waits until the lock on path is had.
  static TResult<TFileLock> Take(const std::string& path);

  TFileLock(TFileLock&& other) noexcept;
  TFileLock& operator=(TFileLock&& other) noexcept;
  TFileLock(const TFileLock&) = delete;
  TFileLock& operator=(const TFileLock&) = delete;
  ~TFileLock();

 private:
  explicit TFileLock(int descriptor) : Descriptor(descriptor) {}

  int Descriptor = -1;
};

}  // namespace kronvel
