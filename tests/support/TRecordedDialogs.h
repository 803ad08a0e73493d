#pragma once

#include <QStringList>
#include <optional>
#include <vector>

#include "app/TUserDialogs.h"

namespace kronvel::test {

// The main window's dialogs for tests that expect no question: every
// question is answered No, every dialog cancelled, every message kept.
class TRecordedDialogs : public TUserDialogs {
 public:
  TAnswer Question(const QString&, const QString&, bool) override { return daNo; }
  void Message(const QString&, const QString& text, TIcon icon) override {
    Messages << text;
    Icons.push_back(icon);
  }
  std::optional<QString> TextPrompt(const QString&, const QString&, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> OpenMapFile(const QString&) override { return std::nullopt; }
  std::optional<QString> SaveMapFile(const QString&) override { return std::nullopt; }
  QStringList Messages;
  std::vector<TIcon> Icons;
};

}  // namespace kronvel::test
