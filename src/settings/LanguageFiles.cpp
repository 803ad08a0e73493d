/*
 * Finds language files in a folder, reads them as INI text and puts the chosen one into use.
 * LoadLanguage fills the process-wide table first and then passes each entry to ApplyUIText, which
 * forwards only keys with a dot to the windows. LangText and LangTextOr read the same table
 * afterwards, so before a successful load they find nothing. File bytes are Windows-1251 and are
 * converted to UTF-8 on the way in.
 */
#include "settings/LanguageFiles.h"

#include <filesystem>
#include <system_error>

#include "core/CodePage1251.h"
#include "core/FileIo.h"
#include "core/TextTools.h"
#include "settings/TIniDocument.h"

namespace kronvel {
namespace {

// A language file holds a few hundred short texts.
constexpr std::size_t kMaxLanguageFileBytes = 1024 * 1024;
constexpr std::string_view kHeaderSection = "Header";
constexpr std::string_view kLangNameKey = "LangName";
constexpr std::string_view kLangListSection = "LangList";

bool IsLanguageFileName(const std::filesystem::path& path) {
  const std::string extension = path.extension().string();
  return SameTextIgnoringCase(extension, ".lng");
}

// A file that cannot be read gives empty text, not an error; ListLanguageFiles then still lists
// it, with an empty display name.
std::string ReadFileText(const std::string& path) {
  auto bytes = ReadWholeFile(path, kMaxLanguageFileBytes);
  if (!bytes)
    return "";
  return std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size());
}

}  // namespace

std::vector<TTextString>& LangTable() {
  static std::vector<TTextString> table;
  return table;
}

std::string LangText(std::string_view key) {
  // A linear scan in table order: should a key occur twice, the first entry gives the text.
  for (const TTextString& entry : LangTable()) {
    if (SameTextIgnoringCase(entry.Key, key))
      return entry.Text;
  }
  return std::string(kLangTextNotFound);
}

std::string LangTextOr(std::string_view key, std::string_view designed) {
  std::string text = LangText(key);
  // The marker itself signals a missing key, so an entry whose text equals the marker is replaced
  // by the designed text too.
  return text == kLangTextNotFound ? std::string(designed) : text;
}

TLanguageText ParseLanguageFile(std::string_view bytes) {
  const TIniDocument document = TIniDocument::Parse(bytes);
  TLanguageText language;
  language.DisplayName = Cp1251ToUtf8(document.Value(kHeaderSection, kLangNameKey).value_or(""));
  for (const auto& [key, text] : document.Entries(kLangListSection)) {
    language.Entries.push_back({Cp1251ToUtf8(key), Cp1251ToUtf8(text)});
  }
  return language;
}

std::vector<std::string> SplitLanguageList(std::string_view text) {
  std::vector<std::string> items;
  std::size_t start = 0;
  // An item is stored only once its "#" is found. "A##B" gives "A" and an empty item; "B" has no
  // mark after it and is dropped.
  for (auto mark = text.find('#'); mark != std::string_view::npos; mark = text.find('#', start)) {
    items.emplace_back(text.substr(start, mark - start));
    start = mark + 1;
  }
  return items;
}

std::vector<TLanguageFile> ListLanguageFiles(const std::string& folder) {
  std::vector<TLanguageFile> files;
  std::error_code error;
  std::filesystem::directory_iterator entries(folder, error);
  if (error)
    return files;
  for (const auto& entry : entries) {
    // The name is tested first, so other files are neither queried nor read. A failed query counts
    // as not a regular file and skips the entry.
    if (!IsLanguageFileName(entry.path()) || !entry.is_regular_file(error))
      continue;
    const std::string path = entry.path().string();
    const TIniDocument header = TIniDocument::Parse(ReadFileText(path));
    files.push_back({path, Cp1251ToUtf8(header.Value(kHeaderSection, kLangNameKey).value_or(""))});
  }
  return files;
}

TLanguageList FillLanguageList(const std::string& folder, std::string_view currentName) {
  TLanguageList list;
  const std::string current = Utf8ToCp1251(currentName);
  for (const TLanguageFile& file : ListLanguageFiles(folder)) {
    // Selected is taken before the name is appended, so it equals the index that name is about to
    // get; the test for a negative value keeps the first match. LoadLanguage compares exactly, so
    // pass it the spelling from Names, not a current name that differs in case.
    if (list.Selected < 0 && SameIniName(Utf8ToCp1251(file.DisplayName), current)) {
      list.Selected = static_cast<int>(list.Names.size());
    }
    list.Names.push_back(file.DisplayName);
  }
  return list;
}

TStatus LoadLanguage(const std::string& folder, std::string_view name, TLanguageTarget& target) {
  // The old table goes before the search, so a failed load leaves no texts of the previous
  // language. The name must therefore not be a view into a table entry.
  LangTable().clear();
  for (const TLanguageFile& file : ListLanguageFiles(folder)) {
    if (file.DisplayName != name)
      continue;
    const TLanguageText language = ParseLanguageFile(ReadFileText(file.Path));
    for (const TTextString& entry : language.Entries) {
      LangTable().push_back({UpperCased(entry.Key), entry.Text});
    }
    // Runs only after the table is complete, so a target that looks up other texts finds them. The
    // target must not change the table during this loop, as that would invalidate the iteration.
    for (const TTextString& entry : LangTable())
      ApplyUIText(entry.Key, entry.Text, target);
    return TStatus::Success();
  }
  return TError{std::string(kLanguageNotFoundText)};
}

void ApplyUIText(std::string_view key, std::string_view text, TLanguageTarget& target) {
  // Only the first dot splits: "Main.Box.Hint" gives form "Main" and control "Box.Hint".
  const auto dot = key.find('.');
  if (dot == std::string_view::npos)
    return;
  TControlText control{std::string(key.substr(0, dot)), std::string(key.substr(dot + 1)),
                       std::string(text), SplitLanguageList(text)};
  target.ApplyControlText(control);
}

}  // namespace kronvel
