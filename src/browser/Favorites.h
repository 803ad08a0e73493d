#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kronvel {

// The favourites: a folder of Internet shortcut files (".url", INI form with
// the address as URL= in section [InternetShortcut]) and its subfolders.

// Longest address taken from a shortcut, in characters.
constexpr std::size_t kShortcutAddressMaxChars = 2048;
// Larger shortcut files are not read (their address counts as absent).
constexpr std::size_t kShortcutFileMaxBytes = 64 * 1024;

// The URL value of section InternetShortcut of a shortcut file's bytes, as
// the profile functions read it: section and key names without regard to
// case, the value trimmed and stripped of enclosing quotes, at most
// kShortcutAddressMaxChars characters; empty when absent. Bytes that are no
// UTF-8 are read as Windows-1251.
std::string ShortcutAddress(std::string_view fileBytes);

// The entries of a favourites folder: for every shortcut of the folder one
// entry "prefix|name|address" (name: the file name up to its last "."), then
// the entries of each subfolder whose name does not begin with "." with
// prefix + "\" + subfolder name. Files and folders are taken in name order.
// A missing folder gives no entries; a folder reached again through a link
// is walked once.
std::vector<std::string> CollectFavorites(const std::string& folder, const std::string& prefix);

// One item of the favourites menu below its refresh command and separator.
struct TFavoritesMenuItem {
  std::string Caption;
  bool IsFolder = false;
  int Tag = -1;      // a link: the index of its entry; a folder: -1
  std::string Hint;  // a link: its address
  std::vector<TFavoritesMenuItem> Items;
};

// Builds the menu from the entries, in their order: each entry's folder path
// is walked from the top, a missing submenu (found by caption without regard
// to case or hot-key ampersands) being put at the front of its menu, and the
// link is appended to the innermost one. A folder's subfolders therefore
// come before its links, in the reverse of the order they were found.
std::vector<TFavoritesMenuItem> BuildFavoritesMenu(const std::vector<std::string>& entries);

}  // namespace kronvel
