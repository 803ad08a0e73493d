// What a second start hands the running window, on arbitrary bytes: a
// message taken is a list of absolute paths within the bounds that encodes
// back to the very bytes read.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/OpenedFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto paths = kronvel::DecodeHandoff(bytes);
  if (!paths)
    return 0;
  if (paths->size() > kronvel::kHandoffMaxFiles || kronvel::EncodeHandoff(*paths) != bytes)
    std::abort();
  for (const std::string& path : *paths) {
    if (path.empty() || path.front() != '/' || path.size() > kronvel::kHandoffMaxPathBytes)
      std::abort();
    kronvel::ClassifyOpenedFile(path);
  }
  return 0;
}
