#pragma once

#include <charconv>
#include <string>

namespace kronvel {

// The main window's way to data.ini: one key at a time, written at once.
// The settings file of the program implements it; values are texts, with
// the encodings of the file (bools "1"/"0", integers in decimal).
class TSetupsAccess {
 public:
  virtual ~TSetupsAccess() = default;
  virtual std::string ReadText(const std::string& section, const std::string& key,
                               const std::string& fallback) = 0;
  virtual void WriteText(const std::string& section, const std::string& key,
                         const std::string& value) = 0;

  // A bool reads as an integer, any non-zero value being true; an integer
  // that is not a number reads as the default.
  int ReadInteger(const std::string& section, const std::string& key, int fallback) {
    const std::string text = ReadText(section, key, std::to_string(fallback));
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [last, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && last == end && !text.empty() ? value : fallback;
  }
  bool ReadBool(const std::string& section, const std::string& key, bool fallback) {
    return ReadInteger(section, key, fallback ? 1 : 0) != 0;
  }
  void WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteText(section, key, std::to_string(value));
  }
  void WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteText(section, key, value ? "1" : "0");
  }
};

}  // namespace kronvel
