/*
 * Builds the JavaScript text that fills in the start page's login form. LoginScript passes nick,
 * password and origin through JavaScriptString, which reads them with DecodeUtf8 and writes what
 * is not printable ASCII with AppendUnitEscape.
 */
#include "route/LoginScript.h"

#include <cstdint>

namespace kronvel {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at `at`; a malformed one is a single byte
// standing for U+FFFD.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  // The cast matters because char may be signed, and bytes from 0x80 up would then compare as
  // negative.
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  const std::uint8_t lead = byte(at);
  int length = 0;
  // The smallest code that needs this length. It rejects overlong forms: C0 80 decodes to 0, which
  // is below 0x80.
  char32_t minimum = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    minimum = 0x10000;
  } else {
    ++at;
    return kReplacement;
  }
  // Keeps the payload bits of the lead byte: the mask is 0x1F for length 2, 0x0F for 3 and 0x07
  // for 4.
  char32_t code = lead & (0x7Fu >> length);
  // Must come before the loop, which would otherwise read past the end of the view. Like the other
  // failures it skips one byte, so decoding resumes at the next.
  if (at + static_cast<std::size_t>(length) > text.size()) {
    ++at;
    return kReplacement;
  }
  for (int i = 1; i < length; ++i) {
    const std::uint8_t next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    // Six bits come from each following byte: E2 82 AC gives 0x2, then 0x82, then 0x20AC.
    code = code << 6 | (next & 0x3Fu);
  }
  if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += static_cast<std::size_t>(length);
  return code;
}

void AppendUnitEscape(std::string& out, unsigned unit) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4)
    out += kHex[(unit >> shift) & 0xFu];
}

}  // namespace

std::string JavaScriptString(std::string_view text) {
  std::string out = "\"";
  // The loop has no step of its own; DecodeUtf8 moves `at` on by at least one byte on every path.
  for (std::size_t at = 0; at < text.size();) {
    const char32_t code = DecodeUtf8(text, at);
    if (code == '"' || code == '\\') {
      out += '\\';
      out += static_cast<char>(code);
    } else if (code >= 0x20 && code < 0x7F) {
      out += static_cast<char>(code);
    } else if (code < 0x10000) {
      AppendUnitEscape(out, static_cast<unsigned>(code));
    } else {
      const auto offset = static_cast<unsigned>(code - 0x10000);
      AppendUnitEscape(out, 0xD800u + (offset >> 10));
      AppendUnitEscape(out, 0xDC00u + (offset & 0x3FFu));
    }
  }
  out += '"';
  return out;
}

// Filling the form and calling Login() have separate try blocks in the script: if filling fails,
// it returns before Login() is called.
std::string LoginScript(std::string_view nick, std::string_view password,
                        std::string_view gameOrigin) {
  return "(function () {\n"
         "  if (location.origin !== " +
         JavaScriptString(gameOrigin) +
         ") return;\n"
         "  var nick = " +
         JavaScriptString(nick) +
         ";\n"
         "  var password = " +
         JavaScriptString(password) +
         ";\n"
         "  try {\n"
         "    var forms = document.forms;\n"
         "    if (!(forms.length > 0)) return;\n"
         "    var elements = forms.item(0).elements;\n"
         "    elements.item(0).value = nick;\n"
         "    elements.item(1).value = password;\n"
         "  } catch (error) {\n"
         "    return;\n"
         "  }\n"
         "  try {\n"
         "    Login();\n"
         "  } catch (error) {\n"
         "  }\n"
         "})();\n";
}

}  // namespace kronvel
