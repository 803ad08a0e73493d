#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"

namespace kronvel {

// One text of the language in use: key (upper case) and text (UTF-8).
struct TTextString {
  std::string Key;
  std::string Text;
};

// The language table of the process: filled by loading a language file,
// read by every message, prompt and status text.
std::vector<TTextString>& LangTable();

// What LangText gives for a key the table has not.
inline constexpr std::string_view kLangTextNotFound = "--- Not Found ---";

// The text of a key, compared without regard to case; kLangTextNotFound
// when the table has none.
std::string LangText(std::string_view key);

// The text of a key that an older language file may lack: the designed
// text then.
std::string LangTextOr(std::string_view key, std::string_view designed);

// The message a missing language gives, with its box caption.
inline constexpr std::string_view kLanguageNotFoundText = "Can't find language file!";
inline constexpr std::string_view kLanguageNotFoundCaption = "Error";

// One control key of a language file: the text for control Control of window
// Form, and the same text as a list (each item followed by "#"; a part after
// the last "#" is not an item) for memos, combo boxes and list boxes.
struct TControlText {
  std::string Form;
  std::string Control;
  std::string Text;
  std::vector<std::string> Items;
};

// The windows that take control texts. The window layer finds the window and
// its controls by name (without regard to case) and acts by the control's
// class; a name it does not know is ignored.
class TLanguageTarget {
 public:
  virtual ~TLanguageTarget() = default;
  virtual void ApplyControlText(const TControlText& text) = 0;
};

// A language file: its display name and its LangList entries in file order
// (keys as written).
struct TLanguageFile {
  std::string Path;
  std::string DisplayName;
};
struct TLanguageText {
  std::string DisplayName;
  std::vector<TTextString> Entries;
};

// Reads the bytes of a language file (an INI text in Windows-1251).
TLanguageText ParseLanguageFile(std::string_view bytes);

// The "#"-terminated items of a list text.
std::vector<std::string> SplitLanguageList(std::string_view text);

// The language files of a folder (*.lng, any letter case) in the order the
// folder lists them, each with its Header/LangName (empty when absent).
std::vector<TLanguageFile> ListLanguageFiles(const std::string& folder);

// The display names for the language box and the entry of the current
// language (compared without regard to case), -1 when none.
struct TLanguageList {
  std::vector<std::string> Names;
  int Selected = -1;
};
TLanguageList FillLanguageList(const std::string& folder, std::string_view currentName);

// Replaces LangTable with the LangList of the first file whose display name is
// exactly name, then hands every control key to target in table order. When
// there is no such file the table stays empty and the error carries the
// "Can't find language file!" text.
TStatus LoadLanguage(const std::string& folder, std::string_view name, TLanguageTarget& target);

// One control key: nothing for a message key (no "."); otherwise the form
// before the first ".", the control after it, handed to target.
void ApplyUIText(std::string_view key, std::string_view text, TLanguageTarget& target);

}  // namespace kronvel
