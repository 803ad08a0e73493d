/*
 * Turns the outcome of a settings write into a bool and warns the user only at the first of
 * several refusals in a row.
 */
#include "app/TSettings.h"

#include "app/TUserDialogs.h"
#include "settings/LanguageFiles.h"

namespace kronvel {

bool TSettings::Check(const TStatus& written) {
  if (written) {
    RefusalTold = false;
    return true;
  }
  if (!RefusalTold) {
    RefusalTold = true;
    Dialogs.Message(QString::fromStdString(LangText("str37")),
                    QString::fromStdString(written.Message()), TUserDialogs::diWarning);
  }
  return false;
}

}  // namespace kronvel
