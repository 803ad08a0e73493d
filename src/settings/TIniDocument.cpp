#include "settings/TIniDocument.h"

#include <algorithm>

#include "core/TextTools.h"

namespace kronvel {
namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text) {
  return TrimmedWhere(text, IsBlank);
}

// The length test keeps a lone quote from counting as its own partner, which would make the size
// minus 2 in ViewOf wrap around.
bool LosesEnclosingQuotes(std::string_view value) {
  return value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
         value.back() == value.front();
}

// The value as one line that reads back as written: blanks at either end, or
// quotes that reading would take away, are kept by a pair of quotes around it.
std::string ValueLine(std::string_view value) {
  std::string line(value);
  // A line break inside a value would start a new line of the file, which could then read as a key
  // or header. This runs before the quoting test, so "a" plus a newline becomes "a" plus a blank
  // and gets its quotes.
  for (char& c : line) {
    if (c == '\r' || c == '\n')
      c = ' ';
  }
  if (!line.empty() &&
      (IsBlank(line.front()) || IsBlank(line.back()) || LosesEnclosingQuotes(line))) {
    return '"' + line + '"';
  }
  return line;
}

// Folds one Windows-1251 byte to upper case for comparing names. Latin letters and 0xE0..0xFF lie
// 0x20 above their capitals, so 0xE0 becomes 0xC0; the letters in the switch follow no such rule.
unsigned char UpperCp1251(unsigned char c) {
  if (c >= 'a' && c <= 'z')
    return static_cast<unsigned char>(c - 0x20);
  if (c >= 0xE0)
    return static_cast<unsigned char>(c - 0x20);
  switch (c) {
    case 0xB8:
      return 0xA8;  // ё
    case 0xA2:
      return 0xA1;  // ў
    case 0xB3:
      return 0xB2;  // і
    case 0xB4:
      return 0xA5;  // ґ
    case 0xBA:
      return 0xAA;  // є
    case 0xBF:
      return 0xAF;  // ї
    case 0xBC:
      return 0xA3;  // ј
    case 0xBE:
      return 0xBD;  // ѕ
    case 0x83:
      return 0x81;  // ѓ
    case 0x90:
      return 0x80;  // ђ
    case 0x9A:
      return 0x8A;  // љ
    case 0x9C:
      return 0x8C;  // њ
    case 0x9D:
      return 0x8D;  // ќ
    case 0x9E:
      return 0x8E;  // ћ
    case 0x9F:
      return 0x8F;  // џ
    default:
      return c;
  }
}

// Other covers blank lines, comments and lines without "=": lookups pass over them, but they stay
// in the document.
enum class TLineKind { Other, Section, Key };

// Name and Value point into the text given to ViewOf and are valid only while that text lives
// unchanged.
struct TLineView {
  TLineKind Kind = TLineKind::Other;
  std::string_view Name;
  std::string_view Value;
};

// Classifies one line. A header without "]" takes the rest of the line as its name, and text after
// "]" is ignored. The first "=" separates key from value, so a=b=c has the value b=c. One pair of
// enclosing quotes is removed after trimming, which keeps the blanks inside them.
TLineView ViewOf(std::string_view text) {
  const std::string_view line = Trim(text);
  TLineView view;
  if (line.empty() || line.front() == ';')
    return view;
  if (line.front() == '[') {
    std::string_view name = line.substr(1);
    const auto close = name.find(']');
    if (close != std::string_view::npos)
      name = name.substr(0, close);
    view.Kind = TLineKind::Section;
    view.Name = Trim(name);
    return view;
  }
  const auto equals = line.find('=');
  if (equals == std::string_view::npos)
    return view;
  view.Kind = TLineKind::Key;
  view.Name = Trim(line.substr(0, equals));
  std::string_view value = Trim(line.substr(equals + 1));
  if (LosesEnclosingQuotes(value))
    value = value.substr(1, value.size() - 2);
  view.Value = value;
  return view;
}

}  // namespace

bool SameIniName(std::string_view left, std::string_view right) {
  return SameTextFolded(left, right,
                        [](char c) { return UpperCp1251(static_cast<unsigned char>(c)); });
}

TIniDocument TIniDocument::Parse(std::string_view bytes) {
  TIniDocument document;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (bytes.starts_with(kByteOrderMark)) {
    document.Mark = kByteOrderMark;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  std::size_t start = 0;
  while (start < bytes.size()) {
    const auto newline = bytes.find('\n', start);
    if (newline == std::string_view::npos) {
      document.Lines.push_back({std::string(bytes.substr(start)), ""});
      break;
    }
    std::size_t textEnd = newline;
    if (textEnd > start && bytes[textEnd - 1] == '\r')
      --textEnd;
    document.Lines.push_back({std::string(bytes.substr(start, textEnd - start)),
                              std::string(bytes.substr(textEnd, newline + 1 - textEnd))});
    start = newline + 1;
  }
  return document;
}

std::string TIniDocument::Bytes() const {
  std::string bytes = Mark;
  for (const TLine& line : Lines)
    bytes += line.Text + line.Ending;
  return bytes;
}

// The first section of that name counts; a later one with the same name is not searched. End is
// the index of the next header, or the number of lines.
std::optional<TIniDocument::TSectionRange> TIniDocument::FindSection(
    std::string_view section) const {
  for (std::size_t i = 0; i < Lines.size(); ++i) {
    const TLineView view = ViewOf(Lines[i].Text);
    if (view.Kind != TLineKind::Section || !SameIniName(view.Name, section))
      continue;
    std::size_t end = i + 1;
    while (end < Lines.size() && ViewOf(Lines[end].Text).Kind != TLineKind::Section)
      ++end;
    return TSectionRange{i, end};
  }
  return std::nullopt;
}

// Among repeated keys the first one wins.
std::optional<std::size_t> TIniDocument::FindKey(const TSectionRange& range,
                                                 std::string_view key) const {
  for (std::size_t i = range.Header + 1; i < range.End; ++i) {
    const TLineView view = ViewOf(Lines[i].Text);
    if (view.Kind == TLineKind::Key && SameIniName(view.Name, key))
      return i;
  }
  return std::nullopt;
}

bool TIniDocument::HasSection(std::string_view section) const {
  return FindSection(section).has_value();
}

// A key with nothing after "=" gives an empty string, distinct from the nothing of a missing key.
std::optional<std::string> TIniDocument::Value(std::string_view section,
                                               std::string_view key) const {
  const auto range = FindSection(section);
  if (!range)
    return std::nullopt;
  const auto line = FindKey(*range, key);
  if (!line)
    return std::nullopt;
  return std::string(ViewOf(Lines[*line].Text).Value);
}

// Entries come in file order and repeated keys are all listed, unlike Value, which sees the first.
std::vector<std::pair<std::string, std::string>> TIniDocument::Entries(
    std::string_view section) const {
  std::vector<std::pair<std::string, std::string>> entries;
  const auto range = FindSection(section);
  if (!range)
    return entries;
  for (std::size_t i = range->Header + 1; i < range->End; ++i) {
    const TLineView view = ViewOf(Lines[i].Text);
    if (view.Kind == TLineKind::Key && !view.Name.empty()) {
      entries.emplace_back(std::string(view.Name), std::string(view.Value));
    }
  }
  return entries;
}

// Refuses names that ViewOf would read back differently: blanks at the ends would be trimmed, a
// leading "[" or ";" would make a header or comment, and "=" would cut the name short.
bool TIniDocument::ValidKey(std::string_view key) {
  const std::string_view trimmed = Trim(key);
  return !trimmed.empty() && trimmed.size() == key.size() && trimmed.front() != '[' &&
         trimmed.front() != ';' && key.find_first_of("=\r\n") == std::string_view::npos;
}

bool TIniDocument::ValidSection(std::string_view section) {
  const std::string_view trimmed = Trim(section);
  return !trimmed.empty() && trimmed.size() == section.size() &&
         section.find_first_of("]\r\n") == std::string_view::npos;
}

// The first ending found stands for the whole file; a text without any gets \r\n.
std::string TIniDocument::NewLineEnding() const {
  for (const TLine& line : Lines) {
    if (!line.Ending.empty())
      return line.Ending;
  }
  return "\r\n";
}

// Needed before anything is appended: without an ending, a last line b=2 and a new header would be
// joined into b=2[New].
void TIniDocument::EndLastLine() {
  if (!Lines.empty() && Lines.back().Ending.empty())
    Lines.back().Ending = NewLineEnding();
}

// Changes the existing key, adds it to its section, or appends a new section at the end. A name
// that is not valid gives false and leaves the document untouched.
bool TIniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  if (!ValidSection(section) || !ValidKey(key))
    return false;
  const std::string ending = NewLineEnding();
  const auto range = FindSection(section);
  if (!range) {
    EndLastLine();
    Lines.push_back({"[" + std::string(section) + "]", ending});
    Lines.push_back({std::string(key) + "=" + ValueLine(value), ending});
    return true;
  }
  if (const auto line = FindKey(*range, key)) {
    // The file's own spelling of the key stays.
    const std::string name(ViewOf(Lines[*line].Text).Name);
    // The name was copied because its view points into the text replaced here. Indentation and
    // blanks around "=" are lost; the line's ending stays.
    Lines[*line].Text = name + "=" + ValueLine(value);
    return true;
  }
  // New keys go after the section's last non-blank line, so blank lines that
  // separate it from the next section stay where they are.
  std::size_t insertAt = range->End;
  // With the lines [A], x=1, a blank and [B], End is 3 and the new key goes to index 2. The bound
  // stops the search right below the header of an empty section.
  while (insertAt > range->Header + 1 && Trim(Lines[insertAt - 1].Text).empty())
    --insertAt;
  if (insertAt == Lines.size())
    EndLastLine();
  Lines.insert(Lines.begin() + static_cast<std::ptrdiff_t>(insertAt),
               TLine{std::string(key) + "=" + ValueLine(value), ending});
  return true;
}

// Erases the first match only, so a repeated key further down becomes the one Value finds.
bool TIniDocument::Remove(std::string_view section, std::string_view key) {
  const auto range = FindSection(section);
  if (!range)
    return false;
  const auto line = FindKey(*range, key);
  if (!line)
    return false;
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(*line));
  return true;
}

// Comments and blank lines up to the next header go with the section.
bool TIniDocument::RemoveSection(std::string_view section) {
  const auto range = FindSection(section);
  if (!range)
    return false;
  Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(range->Header),
              Lines.begin() + static_cast<std::ptrdiff_t>(range->End));
  return true;
}

}  // namespace kronvel
