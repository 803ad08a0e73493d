#pragma once

#include <QString>

#include "settings/LanguageFiles.h"

namespace kronvel {

// A message of the map server client by its language key, with the designed
// text for a language file without it.
struct TNetText {
  const char* Key;
  const char* Designed;
};

inline QString Text(const TNetText& text) {
  return QString::fromStdString(LangTextOr(text.Key, text.Designed));
}

}  // namespace kronvel
