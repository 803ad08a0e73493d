#include "pages/MobList.h"

#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "pages/PageText.h"

namespace kronvel {

TMobList MobListFromText(std::string_view text) {
  // Lines end with a carriage return, a line feed or both; a final line
  // break ends the last line rather than starting an empty one.
  TMobList list;
  while (!text.empty()) {
    const std::size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos) {
      list.Items.emplace_back(TrimBlanks(text));
      break;
    }
    list.Items.emplace_back(TrimBlanks(text.substr(0, end)));
    const std::size_t next = text.compare(end, 2, "\r\n") == 0 ? end + 2 : end + 1;
    text.remove_prefix(next);
  }
  return list;
}

bool LoadMobList(const std::string& path, TMobList& mobList) {
  auto bytes = ReadWholeFile(path, kMobFileMaxBytes);
  if (!bytes)
    return false;
  const std::vector<std::uint8_t>& data = bytes.Value();
  const std::string text =
      Cp1251ToUtf8(std::string_view(reinterpret_cast<const char*>(data.data()), data.size()));
  mobList = MobListFromText(text);
  return true;
}

const std::string* FindMob(const TMobList& mobList, std::string_view line) {
  for (const std::string& name : mobList.Items) {
    if (name == line)
      return &name;
  }
  return nullptr;
}

}  // namespace kronvel
