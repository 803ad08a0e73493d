#pragma once

#include "settings/TSecretKey.h"

namespace kronvel {

// The password key in the desktop keyring, as one secret of the Secret
// Service. A desktop without a keyring gives an error, so the key chain goes
// on to the key file.
class TKeyringKeySource : public TSecretKeySource {
 public:
  TResult<std::optional<TSecretKey>> FindKey() override;
  TStatus StoreKey(const TSecretKey& key) override;
};

}  // namespace kronvel
