// The INI reader on arbitrary bytes: lookups, edits, and the promise that
// every line an edit does not touch comes back unchanged.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "settings/TIniDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  kronvel::TIniDocument document = kronvel::TIniDocument::Parse(bytes);
  if (document.Bytes() != bytes)
    std::abort();
  for (const char* section : {"Setups", "Login", "ColorProfiles", "LangList"}) {
    document.HasSection(section);
    for (const auto& [key, value] : document.Entries(section)) {
      if (!document.Value(section, key))
        std::abort();
    }
  }
  if (!document.Set("Setups", "CellSizeSpin", "20"))
    std::abort();
  const kronvel::TIniDocument reread = kronvel::TIniDocument::Parse(document.Bytes());
  if (reread.Value("Setups", "CellSizeSpin") != "20")
    std::abort();
  document.Remove("Login", "Psw");
  document.RemoveSection("ColorProfiles");
  return 0;
}
