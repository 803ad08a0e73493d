/*
 * Judges server addresses, ports and page addresses by their characters alone; nothing is looked
 * up or contacted. IsServerAddress sends text of digits and dots to IsIpv4 and other text to the
 * label rules, and both use EachPart to cut it at the dots. IsServerPort accepts text that is no
 * number, while IsPortNumber refuses it.
 */
#include "settings/ServerAddress.h"

#include <algorithm>

#include "core/TextTools.h"

namespace kronvel {
namespace {

constexpr std::size_t kMaxHostName = 253;
constexpr std::size_t kMaxLabel = 63;
constexpr int kMaxPort = 65535;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

bool IsLabelChar(char c) {
  return IsDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
}

bool IsLabel(std::string_view label) {
  return !label.empty() && label.size() <= kMaxLabel && label.front() != '-' &&
         label.back() != '-' && std::all_of(label.begin(), label.end(), IsLabelChar);
}

// Calls `each` with every dot-separated part; false when one refuses.
template <class Each>
bool EachPart(std::string_view text, Each each) {
  while (true) {
    const std::size_t dot = text.find('.');
    // Without a further dot, substr takes the whole rest, so the last part is checked too. "a..b"
    // and "a." each yield an empty part, which IsLabel refuses.
    if (!each(text.substr(0, dot)))
      return false;
    if (dot == std::string_view::npos)
      return true;
    text.remove_prefix(dot + 1);
  }
}

bool IsIpv4(std::string_view text) {
  int parts = 0;
  const bool numbers = EachPart(text, [&parts](std::string_view part) {
    ++parts;
    // Three digits at most keep the value at 999 or below. "256" then fails the range test, and
    // "1.2.3" fails on the count of parts.
    if (part.empty() || part.size() > 3 || !std::all_of(part.begin(), part.end(), IsDigit))
      return false;
    int value = 0;
    for (const char c : part)
      value = value * 10 + (c - '0');
    return value <= 255;
  });
  return numbers && parts == 4;
}

bool AllDigitsAndDots(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
}

}  // namespace

bool IsServerAddress(std::string_view text) {
  if (text.empty())
    return false;
  // Digits and dots alone are meant as an IPv4 address, not a host name.
  if (AllDigitsAndDots(text))
    return IsIpv4(text);
  return text.size() <= kMaxHostName && EachPart(text, IsLabel);
}

bool IsServerPort(std::string_view text) {
  text = TrimmedOf(text, " ");
  const bool negative = !text.empty() && text.front() == '-';
  const std::string_view digits = negative ? text.substr(1) : text;
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), IsDigit))
    return true;  // no number: the default port
  // The length limit keeps the sum within int: five digits reach at most 99999. It counts leading
  // zeros, so "00080" passes as 80 and "000080" is refused.
  if (negative || digits.size() > 5)
    return false;
  int value = 0;
  for (const char c : digits)
    value = value * 10 + (c - '0');
  return value >= 1 && value <= kMaxPort;
}

bool IsPortNumber(std::string_view text) {
  const std::string_view trimmed = TrimmedOf(text, " ");
  // The digit test must stand here, since IsServerPort alone would accept an empty text or "abc".
  return !trimmed.empty() && std::all_of(trimmed.begin(), trimmed.end(), IsDigit) &&
         IsServerPort(trimmed);
}

bool IsPageAddress(std::string_view text) {
  return std::none_of(text.begin(), text.end(), [](char c) {
    // As unsigned values, bytes above 0x7F pass; a signed char would make them negative and refuse
    // them as control characters. Empty text passes.
    const auto byte = static_cast<unsigned char>(c);
    return byte <= ' ' || byte == 0x7F;
  });
}

}  // namespace kronvel
