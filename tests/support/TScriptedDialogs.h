#pragma once

#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

#include "app/TUserDialogs.h"

namespace kronvel::test {

// The dialogs of the windows for tests: questions and prompts are answered
// from a script (when it has run out: No, and every prompt and file dialog
// cancelled), and everything shown is kept.
class TScriptedDialogs : public TUserDialogs {
 public:
  struct TShown {
    TIcon Icon;
    QString Caption;
    QString Text;
  };

  void Message(const QString& caption, const QString& text, TIcon icon) override {
    Calls << "message " + caption + " " + text;
    Told.push_back({icon, caption, text});
    Messages << text;
    Icons.push_back(icon);
  }
  std::optional<QString> TextPrompt(const QString& caption, const QString& prompt,
                                    const QString& text) override {
    Calls << "prompt " + caption + " " + prompt + " " + text;
    Asked.push_back({diPlain, caption, prompt + "|" + text});
    const std::optional<QString> typed = NextText(Texts);
    if (!typed || typed->isNull())
      return std::nullopt;
    return typed;
  }
  std::optional<QString> OpenMapFile(const QString& startPath, TMapKind) override {
    return FileDialog("open " + startPath);
  }
  std::optional<QString> SaveMapFile(const QString& startPath, TMapKind) override {
    return FileDialog("save " + startPath);
  }
  std::optional<QString> OpenMergeFile(const QString& startPath) override {
    return FileDialog("merge " + startPath);
  }
  std::optional<QString> SaveFile(const QString& caption, const QString& startPath,
                                  const QString&) override {
    return FileDialog("save file " + caption + " " + startPath);
  }
  std::optional<QString> ChooseFolder(const QString& caption, const QString& startFolder) override {
    return FileDialog("folder " + caption + " " + startFolder);
  }

  std::deque<TAnswer> Answers;
  // Texts typed into prompts; nothing or a null text cancels the prompt.
  std::deque<std::optional<QString>> Texts;
  // Files (and folders) chosen in the file dialogs; nothing cancels the
  // dialog.
  std::deque<std::optional<QString>> Files;
  // Every call in order, the file dialogs with where they started, the
  // messages, and the questions and prompts.
  QStringList Calls;
  QStringList Starts;
  QStringList Messages;
  std::vector<TIcon> Icons;
  std::vector<TShown> Told;
  std::vector<TShown> Asked;

 protected:
  TAnswer Ask(const QString& caption, const QString& text, bool withCancel, TIcon icon) override {
    Calls << "question " + caption + " " + text + (withCancel ? " +cancel" : "");
    Asked.push_back({icon, caption, text});
    return Next(Answers, daNo);
  }

 private:
  std::optional<QString> FileDialog(const QString& call) {
    Calls << call;
    Starts << call;
    return NextText(Files);
  }
  static std::optional<QString> NextText(std::deque<std::optional<QString>>& queue) {
    if (queue.empty() || !queue.front().has_value()) {
      if (!queue.empty())
        queue.pop_front();
      return std::nullopt;
    }
    const QString text = *queue.front();
    queue.pop_front();
    return text;
  }
  static TAnswer Next(std::deque<TAnswer>& queue, TAnswer fallback) {
    if (queue.empty())
      return fallback;
    const TAnswer answer = queue.front();
    queue.pop_front();
    return answer;
  }
};

}  // namespace kronvel::test
