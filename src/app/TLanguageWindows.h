#pragma once

#include <QObject>
#include <QPointer>
#include <QTranslator>
#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "settings/LanguageFiles.h"
#include "settings/TIniFile.h"

class QComboBox;

namespace kronvel {

class TSettings;
class TUserDialogs;

// The windows owned by the application, as the language files name them
// ("MainForm", "ParamsForm", "AboutForm"), and the loading of a language into
// every one of them that exists. A window is found by its object name and a
// control by its object name, both compared without regard to case; what a
// control takes depends on its exact class, so a subclass takes nothing.
class TLanguageWindows : public QObject, public TLanguageTarget {
  Q_OBJECT

 public:
  // Messages of a failed load go to prompts, which should have no owner.
  TLanguageWindows(std::string langFolder, TUserDialogs& prompts, QObject* parent = nullptr);

  void AddWindow(QWidget* window);
  const std::string& LangFolder() const { return Folder; }
  TUserDialogs& Prompts() const { return MessagePrompts; }

  // Loads the language of that display name into the table and applies it to
  // every window that exists; "Can't find language file!" when there is no
  // such file (the windows keep their texts).
  bool Load(const QString& displayName);
  // Applies the language already loaded to every window that exists now (a
  // window created after the language was loaded).
  void Reapply();

  void ApplyControlText(const TControlText& text) override;

  // The locale of Qt's own texts (buttons, file and colour dialogs) in the
  // language loaded: its "MainForm.QtLocale", Russian in a file without it.
  static QString QtLocaleName();

 signals:
  // A language was loaded and applied: texts built from message keys can be
  // built again.
  void LanguageLoaded();

 private:
  QWidget* FindWindow(const QString& name) const;

  std::string Folder;
  TUserDialogs& MessagePrompts;
  std::vector<QPointer<QWidget>> Windows;
  // Qt's own texts in the language loaded; none for a language Qt's
  // translations lack (its texts stay English).
  std::unique_ptr<QTranslator> QtTexts;
  void FollowWithQtTexts();
};

// Fills the language box with the display names of the language files and
// selects the current language (compared without regard to case), without
// running the box's change handler.
void FillLangCombo(QComboBox& box, const std::string& langFolder, const QString& currentName);

// The change handler of the language box: stores the chosen name in
// Setups/"Lang", then loads that language.
void LangComboChange(TSettings& settings, TLanguageWindows& windows, const QString& chosenName);

}  // namespace kronvel
