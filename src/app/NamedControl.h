#pragma once

#include <QString>

namespace kronvel {

// A control with its object name: the name is its data.ini key and its
// language-file key.
template <class T>
T* Named(T* control, const char* name) {
  control->setObjectName(QString::fromLatin1(name));
  return control;
}

}  // namespace kronvel
