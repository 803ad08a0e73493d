/*
 * Gives dialog tests a key place that needs no keyring or file, and the path of the language files
 * in the source tree.
 */
#pragma once

#include <QString>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TScriptedDialogs.h"
#include "TTempFolder.h"
#include "settings/TSecretKey.h"

namespace kronvel::test {

// A key place in memory.
class TMemoryKeySource : public TSecretKeySource {
 public:
  TResult<std::optional<TSecretKey>> FindKey() override { return Key; }
  TStatus StoreKey(const TSecretKey& key) override {
    Key = key;
    return TStatus::Success();
  }

 private:
  // Empty until StoreKey is called, so a first FindKey succeeds without a key.
  std::optional<TSecretKey> Key;
};

inline std::string LangFolderOfSources() {
  return std::string(KRONVEL_SOURCE_DIR) + "/data/Lang";
}

}  // namespace kronvel::test
