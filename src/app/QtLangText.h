#pragma once

#include <QString>

#include "settings/LanguageFiles.h"

namespace kronvel {

// The language text of a key as the widgets take it; the core's line
// breaks (a carriage return, with or without a line feed) become Qt's.
inline QString LangQ(const char* key) {
  return QString::fromStdString(LangText(key));
}

// The language text of a key that an older language file may lack: the
// designed text then.
inline QString LangQ(const char* key, const char* designed) {
  return QString::fromStdString(LangTextOr(key, designed));
}

inline QString WidgetText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

}  // namespace kronvel
