/*
 * Replaces the user and the key store in tests of dialogs. A test queues its answers beforehand,
 * runs the code and then looks at what was told or asked. No window is opened and no key leaves
 * memory.
 */
#pragma once

#include <QString>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "TTempFolder.h"
#include "app/TUserPrompts.h"
#include "settings/TSecretKey.h"

namespace kronvel::test {

// Answers questions and input boxes from a script and keeps what was asked.
class TScriptedPrompts : public TUserPrompts {
 public:
  struct TShown {
    QMessageBox::Icon Icon;
    QString Caption;
    QString Text;
  };

  void Tell(QMessageBox::Icon icon, const QString& caption, const QString& text) override {
    Told.push_back({icon, caption, text});
  }
  QMessageBox::StandardButton Ask(QMessageBox::Icon icon, const QString& caption,
                                  const QString& text,
                                  QMessageBox::StandardButtons /*buttons*/) override {
    // The question is recorded even when no answer is left; an empty script then answers No.
    Asked.push_back({icon, caption, text});
    if (Answers.empty())
      return QMessageBox::No;
    const QMessageBox::StandardButton answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  std::optional<QString> AskText(const QString& caption, const QString& prompt,
                                 const QString& proposed) override {
    // Prompt and proposed text are kept as one string, so "Name" with the proposal "map" is
    // recorded as "Name|map".
    Asked.push_back({QMessageBox::NoIcon, caption, prompt + "|" + proposed});
    if (Texts.empty())
      return std::nullopt;
    const QString text = Texts.front();
    Texts.pop_front();
    // Only a null text cancels. An empty but non-null one is returned as an answer.
    if (text.isNull())
      return std::nullopt;
    return text;
  }

  std::deque<QMessageBox::StandardButton> Answers;
  // Names typed into input boxes; a null text cancels the box.
  std::deque<QString> Texts;
  std::vector<TShown> Told;
  std::vector<TShown> Asked;
};

// A key place in memory.
class TMemoryKeySource : public TSecretKeySource {
 public:
  // Until StoreKey has been called this succeeds with an empty optional: a missing key is not an
  // error. A later key replaces the earlier one.
  TResult<std::optional<TSecretKey>> FindKey() override { return Key; }
  TStatus StoreKey(const TSecretKey& key) override {
    Key = key;
    return TStatus::Success();
  }

 private:
  std::optional<TSecretKey> Key;
};

inline std::string LangFolderOfSources() {
  return std::string(KRONVEL_SOURCE_DIR) + "/data/Lang";
}

}  // namespace kronvel::test
