// The mob file's bytes (Windows-1251, one name a line), split into names as
// the program loads them, and every name found again by its own line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/CodePage1251.h"
#include "pages/MobList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kronvel;
  if (size > kMobFileMaxBytes)
    return 0;
  const std::string text =
      Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  const TMobList list = MobListFromText(text);
  for (const std::string& name : list.Items) {
    if (name.find_first_of("\r\n") != std::string::npos)
      std::abort();
    const std::string* found = FindMob(list, name);
    if (found == nullptr || *found != name)
      std::abort();
  }
  return 0;
}
