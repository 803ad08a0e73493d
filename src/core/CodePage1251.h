#pragma once

#include <string>
#include <string_view>

namespace kronvel {

// Windows-1251 <-> UTF-8. Every one of the 256 byte values has a character,
// so a text read from a file is written back byte for byte (0x98, which the
// code page leaves unassigned, stands for U+0098). A character with no
// Windows-1251 form becomes "?", as does every byte of broken UTF-8.
std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view text);

// The characters of a UTF-8 text that have no Windows-1251 form, each once,
// in the order they first come; empty when the whole text has one.
std::string Utf8WithoutCp1251(std::string_view text);

// The character of one Windows-1251 byte, as a Unicode code point.
char32_t Cp1251CodePoint(unsigned char byte);

// Number of characters of a UTF-8 text (broken bytes count one each).
std::size_t Utf8Length(std::string_view text);

// The first `count` characters of a UTF-8 text.
std::string Utf8Prefix(std::string_view text, std::size_t count);

}  // namespace kronvel
