/*
 * Converts text between Windows-1251 and UTF-8, and measures or cuts UTF-8 by characters. Going
 * out, each byte becomes a code point through Cp1251CodePoint and AppendUtf8 writes it. Coming
 * back, NextCodePoint steps through the text and TReverseTable, filled from that same byte
 * mapping, gives the byte, so the two directions can't drift apart. The functions that read UTF-8
 * all move by NextCodePoint, so they agree on where a character ends and how broken input is
 * split.
 */
#include "core/CodePage1251.h"

#include <array>
#include <cstdint>

namespace kronvel {
namespace {

// 0x80..0xBF; 0xC0..0xFF are U+0410..U+044F, below 0x80 is ASCII.
constexpr std::array<char16_t, 64> kUpperHalf = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x20AC, 0x2030, 0x0409, 0x2039, 0x040A, 0x040C, 0x040B, 0x040F,  // 88
    0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x0098, 0x2122, 0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F,  // 98
    0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6, 0x00A7,  // A0
    0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407,  // A8
    0x00B0, 0x00B1, 0x0406, 0x0456, 0x0491, 0x00B5, 0x00B6, 0x00B7,  // B0
    0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457,  // B8
};

// Trusts the caller to pass a real code point and checks nothing. U+0416 takes the two-byte
// branch: 0xC0 | 0x10 and 0x80 | 0x16 give D0 96.
void AppendUtf8(std::string& out, char32_t codePoint) {
  if (codePoint < 0x80) {
    out.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// Lies above every table index and the ASCII range, so callers' range tests reject it without a
// separate check.
constexpr char32_t kBroken = 0xFFFFFFFF;

// Decodes one UTF-8 character at text[offset], advancing offset; a broken
// sequence gives kBroken and advances by one byte.
char32_t NextCodePoint(std::string_view text, std::size_t& offset) {
  // Plain char may be signed; without the cast bytes from 0x80 up could turn negative and pass as
  // ASCII.
  const auto lead = static_cast<unsigned char>(text[offset]);
  if (lead < 0x80) {
    ++offset;
    return lead;
  }
  int length = 0;
  char32_t codePoint = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    codePoint = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    codePoint = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    codePoint = lead & 0x07;
  } else {
    ++offset;
    return kBroken;
  }
  // Must come before the loop, which reads text[offset + i] without a bounds check.
  if (offset + length > text.size()) {
    ++offset;
    return kBroken;
  }
  for (int i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[offset + i]);
    if ((next & 0xC0) != 0x80) {
      ++offset;
      return kBroken;
    }
    codePoint = (codePoint << 6) | (next & 0x3F);
  }
  // Indexed by length, the least value that needs that many bytes. C0 80 decodes to 0, below 0x80,
  // so the overlong form is refused.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (codePoint < kSmallest[length] || codePoint > 0x10FFFF ||
      (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
    ++offset;
    return kBroken;
  }
  offset += length;
  return codePoint;
}

// A zero entry means no byte. That is unambiguous because only bytes from 0x80 up are stored;
// callers must handle ASCII before looking here.
struct TReverseTable {
  // Code points of 0x80..0xBF are all below 0x2200; one lookup table covers them.
  std::array<std::uint8_t, 0x2200> Bytes{};
  TReverseTable() {
    for (int byte = 0x80; byte < 0x100; ++byte) {
      Bytes[Cp1251CodePoint(static_cast<unsigned char>(byte))] = static_cast<std::uint8_t>(byte);
    }
  }
};

}  // namespace

char32_t Cp1251CodePoint(unsigned char byte) {
  if (byte < 0x80)
    return byte;
  // 0xC6 gives 0x0410 + 6, which is U+0416.
  if (byte >= 0xC0)
    return 0x0410 + (byte - 0xC0);
  return kUpperHalf[byte - 0x80];
}

std::string Cp1251ToUtf8(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() * 2);
  for (char byte : bytes)
    AppendUtf8(out, Cp1251CodePoint(static_cast<unsigned char>(byte)));
  return out;
}

std::string Utf8ToCp1251(std::string_view text) {
  static const TReverseTable reverse;
  std::string out;
  // Enough for the whole result: each step consumes at least one byte and adds exactly one.
  out.reserve(text.size());
  std::size_t offset = 0;
  while (offset < text.size()) {
    const char32_t codePoint = NextCodePoint(text, offset);
    if (codePoint < 0x80) {
      out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < reverse.Bytes.size() && reverse.Bytes[codePoint] != 0) {
      out.push_back(static_cast<char>(reverse.Bytes[codePoint]));
    } else {
      out.push_back('?');
    }
  }
  return out;
}

std::string Utf8WithoutCp1251(std::string_view text) {
  static const TReverseTable reverse;
  std::string missing;
  std::size_t offset = 0;
  while (offset < text.size()) {
    const std::size_t start = offset;
    const char32_t codePoint = NextCodePoint(text, offset);
    const bool encoded =
        codePoint < 0x80 || (codePoint < reverse.Bytes.size() && reverse.Bytes[codePoint] != 0);
    const std::string_view character = text.substr(start, offset - start);
    // A broken byte also counts as missing and is copied raw, so the result may itself be invalid
    // UTF-8.
    if (!encoded && missing.find(character) == std::string::npos)
      missing.append(character);
  }
  return missing;
}

std::size_t Utf8Length(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t offset = 0; offset < text.size(); ++count)
    NextCodePoint(text, offset);
  return count;
}

// The cut falls between characters: one character of D0 96 41 is D0 96. A count beyond the end
// returns the whole text.
std::string Utf8Prefix(std::string_view text, std::size_t count) {
  std::size_t offset = 0;
  for (std::size_t taken = 0; taken < count && offset < text.size(); ++taken) {
    NextCodePoint(text, offset);
  }
  return std::string(text.substr(0, offset));
}

}  // namespace kronvel
