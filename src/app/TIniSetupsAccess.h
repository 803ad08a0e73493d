#pragma once

#include "app/TSetupsAccess.h"
#include "settings/TIniFile.h"

namespace kronvel {

// data.ini through the settings file of the program. A write that fails
// leaves the file as it was and the program works on, as the profile
// functions do.
class TIniSetupsAccess : public TSetupsAccess {
 public:
  explicit TIniSetupsAccess(TIniFile& file) : File(file) {}
  std::string ReadText(const std::string& section, const std::string& key,
                       const std::string& fallback) override {
    return File.ReadString(section, key, fallback);
  }
  void WriteText(const std::string& section, const std::string& key,
                 const std::string& value) override {
    (void)File.WriteString(section, key, value);
  }

 private:
  TIniFile& File;
};

}  // namespace kronvel
