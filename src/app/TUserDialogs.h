#pragma once

#include <QString>
#include <optional>

#include "core/Result.h"
#include "map/MapRecords.h"

class QWidget;

namespace kronvel {

// The modal questions, messages, prompts and file dialogs of every window,
// in one place so that every command asks through the same door, and what is
// asked and what the answer does can be followed without a person at the
// screen.
class TUserDialogs {
 public:
  enum TAnswer { daYes, daNo, daCancel };
  // diPlain: a plain box, with no icon.
  enum TIcon { diInformation, diQuestion, diWarning, diError, diPlain };

  virtual ~TUserDialogs() = default;

  // A question with Yes and No (and Cancel); closing the box answers Cancel
  // when there is one, else No.
  TAnswer Question(const QString& caption, const QString& text, bool withCancel,
                   TIcon icon = diQuestion) {
    return Ask(caption, text, withCancel, icon);
  }
  // A message with one OK button.
  virtual void Message(const QString& caption, const QString& text, TIcon icon) = 0;
  // A one-line text prompt with a proposed text; nothing when cancelled.
  virtual std::optional<QString> TextPrompt(const QString& caption, const QString& prompt,
                                            const QString& text) = 0;
  // The map file dialogs of a kind's maps, opened on a folder and a file
  // name in it (startPath: folder "/" name, the name may be empty); the
  // chosen path, nothing when cancelled.
  virtual std::optional<QString> OpenMapFile(const QString& startPath, TMapKind kind) = 0;
  virtual std::optional<QString> SaveMapFile(const QString& startPath, TMapKind kind) = 0;
  // The open dialog of a file to merge: merge files and map files.
  virtual std::optional<QString> OpenMergeFile(const QString& startPath) = 0;
  // A save dialog for another kind of file (filter: "JSON (*.json)").
  virtual std::optional<QString> SaveFile(const QString& caption, const QString& startPath,
                                          const QString& filter) = 0;
  // A folder dialog opened on startFolder; the chosen folder, nothing when
  // cancelled.
  virtual std::optional<QString> ChooseFolder(const QString& caption,
                                              const QString& startFolder) = 0;

 protected:
  virtual TAnswer Ask(const QString& caption, const QString& text, bool withCancel, TIcon icon) = 0;
};

// The dialogs on the screen, owned by a window (or by none).
class TScreenDialogs : public TUserDialogs {
 public:
  explicit TScreenDialogs(QWidget* owner) : Owner(owner) {}
  void SetOwner(QWidget* owner) { Owner = owner; }

  void Message(const QString& caption, const QString& text, TIcon icon) override;
  std::optional<QString> TextPrompt(const QString& caption, const QString& prompt,
                                    const QString& text) override;
  std::optional<QString> OpenMapFile(const QString& startPath, TMapKind kind) override;
  std::optional<QString> SaveMapFile(const QString& startPath, TMapKind kind) override;
  std::optional<QString> OpenMergeFile(const QString& startPath) override;
  std::optional<QString> SaveFile(const QString& caption, const QString& startPath,
                                  const QString& filter) override;
  std::optional<QString> ChooseFolder(const QString& caption, const QString& startFolder) override;

 protected:
  TAnswer Ask(const QString& caption, const QString& text, bool withCancel, TIcon icon) override;

 private:
  QWidget* Owner;
};

// A settings write that was refused: a warning with the reason, so that a
// change that did not reach the file is not taken for saved.
void TellIfFailed(TUserDialogs& dialogs, const TStatus& status);

}  // namespace kronvel
