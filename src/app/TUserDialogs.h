#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace kronvel {

// The modal questions, prompts and file dialogs of the main window, in one
// place so that every command asks through the same door.
class TUserDialogs {
 public:
  enum TAnswer { daYes, daNo, daCancel };
  // diPlain: a plain box, with no icon.
  enum TIcon { diInformation, diQuestion, diError, diPlain };

  virtual ~TUserDialogs() = default;
  virtual TAnswer Question(const QString& caption, const QString& text, bool withCancel) = 0;
  virtual void Message(const QString& caption, const QString& text, TIcon icon) = 0;
  // A one-line text prompt; nothing when cancelled.
  virtual std::optional<QString> TextPrompt(const QString& caption, const QString& prompt,
                                            const QString& text) = 0;
  // The map file dialogs, opened on a folder and a file name in it
  // (startPath: folder "/" name, the name may be empty); the chosen path,
  // nothing when cancelled.
  virtual std::optional<QString> OpenMapFile(const QString& startPath) = 0;
  virtual std::optional<QString> SaveMapFile(const QString& startPath) = 0;
};

// The dialogs on the screen, owned by the main window.
class TScreenDialogs : public TUserDialogs {
 public:
  explicit TScreenDialogs(QWidget* owner) : Owner(owner) {}
  void SetOwner(QWidget* owner) { Owner = owner; }
  TAnswer Question(const QString& caption, const QString& text, bool withCancel) override;
  void Message(const QString& caption, const QString& text, TIcon icon) override;
  std::optional<QString> TextPrompt(const QString& caption, const QString& prompt,
                                    const QString& text) override;
  std::optional<QString> OpenMapFile(const QString& startPath) override;
  std::optional<QString> SaveMapFile(const QString& startPath) override;

 private:
  QWidget* Owner;
};

}  // namespace kronvel
