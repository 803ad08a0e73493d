// The stored password value on arbitrary text: hexadecimal decoding, the
// earlier compressed form and the sealed form.
#include <cstdint>
#include <string_view>

#include "settings/PasswordStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::vector<std::uint8_t> raw(data, data + size);
  kronvel::ReadEarlierPassword(raw);
  kronvel::OpenSealedPassword(raw, kronvel::TSecretKey());
  const auto block =
      kronvel::BytesOfHex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (block)
    kronvel::ReadEarlierPassword(*block);
  return 0;
}
