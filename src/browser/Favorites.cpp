/*
 * Turns a folder tree of .url shortcuts into text entries, and such entries into a nested menu.
 * CollectFavorites writes each entry as folder path, name and address with bars between them, and
 * BuildFavoritesMenu splits the same form again, so both must agree on the separators. Captions,
 * extensions and the names inside shortcut files are compared through CaptionKey. Bytes that do
 * not pass IsUtf8 are read as code page 1251.
 */
#include "browser/Favorites.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <system_error>

#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "core/TextTools.h"

namespace kronvel {

namespace {

std::string_view Trimmed(std::string_view text) {
  return TrimmedOf(text, " \t\r\n");
}

// The lead byte fixes how many continuation bytes (80 to BF) must follow. Мир in code page 1251 is
// CC E8 F0: CC asks for one continuation byte, E8 is none, so the text is not UTF-8.
bool IsUtf8(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const std::size_t length = lead < 0x80                   ? 1
                               : lead >= 0xC2 && lead < 0xE0 ? 2
                               : lead >= 0xE0 && lead < 0xF0 ? 3
                               : lead >= 0xF0 && lead < 0xF5 ? 4
                                                             : 0;
    // A sequence cut off by the end of the text is refused, which also keeps the reads below
    // within bounds.
    if (length == 0 || i + length > bytes.size())
      return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80)
        return false;
    }
    i += length;
  }
  return true;
}

// Folds Latin and Cyrillic capitals to small letters and drops hot-key
// ampersands, for comparing menu captions.
std::string CaptionKey(std::string_view caption) {
  std::string key;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    const auto c = static_cast<unsigned char>(caption[i]);
    const auto next = i + 1 < caption.size() ? static_cast<unsigned char>(caption[i + 1]) : 0;
    if (c == '&')
      continue;
    if (c >= 'A' && c <= 'Z') {
      key += static_cast<char>(c + ('a' - 'A'));
    } else if (c == 0xD0 && next >= 0x90 && next <= 0x9F) {  // А..П
      // Capital and small letter share the lead byte here: П is D0 9F and п is D0 BF.
      key += {'\xD0', static_cast<char>(next + 0x20)};
      ++i;
    } else if (c == 0xD0 && next >= 0xA0 && next <= 0xAF) {  // Р..Я
      // From р on the small letters have the lead byte D1, so the second byte goes down: Р is D0
      // A0 and р is D1 80.
      key += {'\xD1', static_cast<char>(next - 0x20)};
      ++i;
    } else if (c == 0xD0 && next == 0x81) {  // Ё
      key += "\xD1\x91";
      ++i;
    } else {
      key += static_cast<char>(c);
    }
  }
  return key;
}

bool SameName(std::string_view a, std::string_view b) {
  return CaptionKey(a) == CaptionKey(b);
}

std::string FileNameText(const std::filesystem::path& path) {
  const std::string bytes = path.filename().string();
  return IsUtf8(bytes) ? bytes : Cp1251ToUtf8(bytes);
}

bool IsShortcutName(const std::string& name) {
  // The size test keeps the subtraction from wrapping on short names.
  return name.size() >= 4 && SameName(name.substr(name.size() - 4), ".url");
}

}  // namespace

std::string ShortcutAddress(std::string_view fileBytes) {
  const std::string text = IsUtf8(fileBytes) ? std::string(fileBytes) : Cp1251ToUtf8(fileBytes);
  std::string_view rest = text;
  bool inSection = false;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = Trimmed(rest.substr(0, end));
    // On the last line end is npos, and npos + 1 would wrap to 0 and read the same line for ever.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (line.size() >= 2 && line.front() == '[' && line.find(']') != std::string_view::npos) {
      // Each heading sets the flag anew, so a URL line under another heading is passed over.
      inSection = SameName(Trimmed(line.substr(1, line.find(']') - 1)), "InternetShortcut");
      continue;
    }
    // Splits at the first equals sign, so URL=page?a=1 keeps page?a=1 whole.
    const std::size_t equals = line.find('=');
    if (!inSection || equals == std::string_view::npos ||
        !SameName(Trimmed(line.substr(0, equals)), "URL"))
      continue;
    std::string_view value = Trimmed(line.substr(equals + 1));
    // Removes one matching pair of quotes. The size test keeps a lone quote from counting as both
    // ends.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
      value = value.substr(1, value.size() - 2);
    return Utf8Prefix(value, kShortcutAddressMaxChars);
  }
  return {};
}

namespace {

// Appends the entries of one folder and of its subfolders. A folder walked
// before (reached again through a link) adds nothing: a link to a folder
// above it would otherwise walk the same folders again and again.
void CollectInto(const std::filesystem::path& folder, const std::string& prefix,
                 std::set<std::filesystem::path>& walked, std::vector<std::string>& entries) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error || !walked.insert(real).second)
    return;
  std::vector<std::filesystem::path> files;
  std::vector<std::filesystem::path> folders;
  // The error_code forms report an unreadable folder without throwing: the loop ends and what was
  // found so far is kept.
  for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
       it.increment(error)) {
    const std::string name = FileNameText(it->path());
    std::error_code kindError;
    if (it->is_directory(kindError)) {
      if (!name.empty() && name.front() != '.')
        folders.push_back(it->path());
    } else if (IsShortcutName(name)) {
      files.push_back(it->path());
    }
  }
  // A directory is listed in no fixed order. Sorting makes the order of the entries, and so their
  // indexes in the menu, repeatable.
  std::sort(files.begin(), files.end());
  std::sort(folders.begin(), folders.end());

  for (const std::filesystem::path& file : files) {
    const std::string name = FileNameText(file);
    const TResult<std::vector<std::uint8_t>> bytes =
        ReadWholeFile(file.string(), kShortcutFileMaxBytes);
    // A shortcut that cannot be read keeps its entry, with an empty address.
    const std::string address =
        bytes ? ShortcutAddress(
                    std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()))
              : std::string();
    // With an empty prefix, chess.url in the subfolder Games that holds URL=page gives
    // \Games|chess|page.
    entries.push_back(prefix + "|" + name.substr(0, name.rfind('.')) + "|" + address);
  }
  for (const std::filesystem::path& sub : folders)
    CollectInto(sub, prefix + "\\" + FileNameText(sub), walked, entries);
}

}  // namespace

std::vector<std::string> CollectFavorites(const std::string& folder, const std::string& prefix) {
  std::set<std::filesystem::path> walked;
  std::vector<std::string> entries;
  CollectInto(folder, prefix, walked, entries);
  return entries;
}

std::vector<TFavoritesMenuItem> BuildFavoritesMenu(const std::vector<std::string>& entries) {
  std::vector<TFavoritesMenuItem> menu;
  for (std::size_t k = 0; k < entries.size(); ++k) {
    const std::string& entry = entries[k];
    const std::size_t first = entry.find('|');
    std::string folder = entry.substr(0, first);
    const std::string rest = first == std::string::npos ? std::string() : entry.substr(first + 1);
    const std::size_t second = rest.find('|');
    const std::string name = rest.substr(0, second);
    const std::string address =
        second == std::string::npos ? std::string() : rest.substr(second + 1);

    std::vector<TFavoritesMenuItem>* current = &menu;
    while (!folder.empty()) {
      // Drops the leading backslash unseen, so a folder path must be empty or begin with one.
      // \Games\Old gives the component Games and leaves \Old, then gives Old and leaves nothing,
      // which ends the loop.
      folder.erase(0, 1);
      const std::size_t slash = folder.find('\\');
      const std::string component = folder.substr(0, slash);
      folder = slash == std::string::npos ? std::string() : folder.substr(slash);
      auto found = std::find_if(current->begin(), current->end(), [&](const auto& item) {
        return item.IsFolder && SameName(item.Caption, component);
      });
      // A new folder goes to the front, before links and earlier folders: Alpha followed by Beta
      // shows as Beta, Alpha. Inserting can move the items, so the iterator that insert returns
      // replaces the old one.
      if (found == current->end())
        found = current->insert(current->begin(), TFavoritesMenuItem{component, true, -1, {}, {}});
      current = &found->Items;
    }
    // k is the position in entries, which leads from a menu item back to its entry; folders carry
    // -1 instead.
    current->push_back(TFavoritesMenuItem{name, false, static_cast<int>(k), address, {}});
  }
  return menu;
}

}  // namespace kronvel
