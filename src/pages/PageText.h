#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kronvel {

// Text helpers with the semantics the game's pages are read with: "blanks"
// are every character up to and including the space, and positions count
// characters, not bytes (texts are UTF-8 in memory).

std::string_view TrimBlanks(std::string_view text);

// The text after its first `count` characters (empty when it has fewer).
std::string_view DropCharacters(std::string_view text, std::size_t count);

// A whole decimal number: leading blanks, an optional sign, digits and
// nothing else, within 32 bits. Nothing for any other text.
std::optional<int> ParseWholeNumber(std::string_view text);

// The text before the first `separator`; empty when there is none.
std::string_view TextBefore(std::string_view text, std::string_view separator);

// The text after the first `separator`; all of it when there is none.
std::string_view TextAfter(std::string_view text, std::string_view separator);

inline bool Contains(std::string_view text, std::string_view part) {
  return text.find(part) != std::string_view::npos;
}

// Cuts the text at each carriage return plus line feed. Every piece is
// trimmed and kept, empty ones included; the piece after the last break is
// kept only when it is not empty.
std::vector<std::string> SplitLines(std::string_view text);

// Quotes a page text for a message: at most 40 characters of it.
std::string QuoteForMessage(std::string_view text);

}  // namespace kronvel
