#pragma once

#include "core/Result.h"
#include "settings/SettingsKeys.h"
#include "settings/TIniFile.h"

namespace kronvel {

class TUserDialogs;

// data.ini as the windows read and change it: reads look at the file as it
// is now, writes go one typed key at a time and are saved at once. A write
// the file refuses is told to the user once, as a warning with the reason;
// further refusals stay quiet until a write succeeds again, so that a file
// that cannot be written does not answer every click with a box.
class TSettings {
 public:
  TSettings(TIniFile& file, TUserDialogs& dialogs) : IniFile(file), Dialogs(dialogs) {}

  const TIniFile& File() const { return IniFile; }
  // For the stores that write several keys of their own (colour profiles,
  // the password): their outcome goes to Check.
  TIniFile& File() { return IniFile; }

  template <class TKey, class TValue>
  bool Write(const TKey& key, const TValue& value) {
    return Check(WriteSetting(IniFile, key, value));
  }
  // The outcome of a write to the file; false when it was refused.
  bool Check(const TStatus& written);

 private:
  TIniFile& IniFile;
  TUserDialogs& Dialogs;
  bool RefusalTold = false;
};

}  // namespace kronvel
