// The language file reader on arbitrary bytes, with every control key handed
// to the windows.
#include <cstdint>
#include <string_view>

#include "settings/LanguageFiles.h"

namespace {

class TNullTarget : public kronvel::TLanguageTarget {
 public:
  void ApplyControlText(const kronvel::TControlText& text) override { Items += text.Items.size(); }
  std::size_t Items = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const kronvel::TLanguageText language = kronvel::ParseLanguageFile(bytes);
  TNullTarget target;
  for (const kronvel::TTextString& entry : language.Entries) {
    kronvel::ApplyUIText(entry.Key, entry.Text, target);
  }
  return 0;
}
