#pragma once

#include <string>

#include "settings/TSecretKey.h"

namespace kronvel {

// The password key in a file that only the user can read (mode 0600), for
// desktops without a keyring. The file is created once and never replaced.
class TKeyFile : public TSecretKeySource {
 public:
  explicit TKeyFile(std::string path) : FilePath(std::move(path)) {}

  TResult<std::optional<TSecretKey>> FindKey() override;
  TStatus StoreKey(const TSecretKey& key) override;

  const std::string& Path() const { return FilePath; }

 private:
  std::string FilePath;
};

}  // namespace kronvel
