#pragma once

#include <QString>

#include "app/settings/LangUnit.h"

namespace kronvel {

// The language text of a key as the widgets take it; the core's line
// breaks (a carriage return, with or without a line feed) become Qt's.
inline QString LangQ(const char* key) {
  return QString::fromStdString(LangText(key));
}

inline QString WidgetText(const std::string& text) {
  QString result = QString::fromStdString(text);
  result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  result.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return result;
}

}  // namespace kronvel
