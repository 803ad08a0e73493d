/*
 * Puts the texts of a language file into the registered windows and keeps Qt's own translation in
 * the same language. Load passes this object to LoadLanguage as the target, and Reapply walks the
 * table already in memory; both reach the widgets through ApplyControlText, which finds the
 * window, then its children by name, then picks the setter by class. Both end with LanguageLoaded,
 * for texts that are built elsewhere from message keys. Windows and controls are held by QPointer,
 * so one that has been destroyed is skipped.
 */
#include "app/TLanguageWindows.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <type_traits>

#include "app/QtLangText.h"
#include "app/TLabeledEdit.h"
#include "app/TSettings.h"
#include "app/TUserDialogs.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

// Compares the meta-object itself, where qobject_cast would also accept subclasses. A
// TGameAddressNote is therefore not taken for a QLabel, and its text is left alone.
template <class T>
T* Exactly(QObject* object) {
  if (object->metaObject() != &T::staticMetaObject)
    return nullptr;
  return static_cast<T*>(object);
}

QStringList ItemsOf(const TControlText& text) {
  QStringList items;
  for (const std::string& item : text.Items)
    items.append(QString::fromStdString(item));
  return items;
}

// Reloads the items of a list control and selects the entry that was
// selected before; the control's change handler does not run for it.
template <class TList>
void ReloadItems(TList& list, int selected, const QStringList& items) {
  // Clearing and refilling move the current entry, which would otherwise emit change signals.
  const QSignalBlocker blocker(&list);
  list.clear();
  list.addItems(items);
  // The selection is kept by position, not by text: with entry 2 selected, a new list of three
  // items keeps entry 2, while a list of two fails 2 < 2 and ends with nothing selected (-1).
  if constexpr (std::is_same_v<TList, QComboBox>) {
    list.setCurrentIndex(selected < list.count() ? selected : -1);
  } else {
    list.setCurrentRow(selected < list.count() ? selected : -1);
  }
}

void ApplyToControl(QObject& object, const TControlText& text) {
  const QString caption = QString::fromStdString(text.Text);
  if (auto* label = Exactly<QLabel>(&object)) {
    label->setText(caption);
  } else if (auto* button = Exactly<QPushButton>(&object)) {
    button->setText(caption);
  } else if (auto* radio = Exactly<QRadioButton>(&object)) {
    radio->setText(caption);
  } else if (auto* check = Exactly<QCheckBox>(&object)) {
    check->setText(caption);
  } else if (auto* action = Exactly<QAction>(&object)) {
    action->setText(caption);
  } else if (auto* menu = Exactly<QMenu>(&object)) {
    menu->setTitle(caption);
  } else if (auto* edit = Exactly<TLabeledEdit>(&object)) {
    edit->Label()->setText(caption);
  } else if (auto* lineEdit = Exactly<QLineEdit>(&object)) {
    // An edit laid out beside its own label: the label is its caption.
    for (QLabel* buddy : lineEdit->window()->findChildren<QLabel*>()) {
      // The label is searched for in the whole window, since it need not share a parent with the
      // edit.
      if (buddy->buddy() == lineEdit)
        buddy->setText(caption);
    }
  } else if (auto* memo = Exactly<QPlainTextEdit>(&object)) {
    memo->clear();
    for (const QString& line : ItemsOf(text))
      memo->appendPlainText(line);
  } else if (auto* combo = Exactly<QComboBox>(&object)) {
    ReloadItems(*combo, combo->currentIndex(), ItemsOf(text));
  } else if (auto* list = Exactly<QListWidget>(&object)) {
    ReloadItems(*list, list->currentRow(), ItemsOf(text));
  }
}

}  // namespace

TLanguageWindows::TLanguageWindows(std::string langFolder, TUserDialogs& prompts, QObject* parent)
    : QObject(parent), Folder(std::move(langFolder)), MessagePrompts(prompts) {}

void TLanguageWindows::AddWindow(QWidget* window) {
  // The window is not owned; after its destruction the entry stays in the list as a null pointer,
  // which FindWindow passes over.
  Windows.emplace_back(window);
}

bool TLanguageWindows::Load(const QString& displayName) {
  const TStatus status = LoadLanguage(Folder, displayName.toStdString(), *this);
  if (!status) {
    MessagePrompts.Message(QString::fromUtf8(kLanguageNotFoundCaption),
                           QString::fromUtf8(kLanguageNotFoundText), TUserDialogs::diError);
    return false;
  }
  // Comes before the signal, so its handlers already run with the matching Qt translation.
  FollowWithQtTexts();
  emit LanguageLoaded();
  return true;
}

QString TLanguageWindows::QtLocaleName() {
  return LangQ("MainForm.QtLocale", "ru");
}

void TLanguageWindows::FollowWithQtTexts() {
  // The old translator goes first, so a language without a Qt file does not keep the texts of the
  // previous one.
  if (QtTexts) {
    QCoreApplication::removeTranslator(QtTexts.get());
    QtTexts.reset();
  }
  auto translator = std::make_unique<QTranslator>();
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  // The name is built from the locale: "ru" looks for qtbase_ru in Qt's translations folder.
  if (!translator->load(QStringLiteral("qtbase_") + QtLocaleName(), folder))
    return;
  QCoreApplication::installTranslator(translator.get());
  // The application does not take ownership of an installed translator, so it has to be kept alive
  // here.
  QtTexts = std::move(translator);
}

// Qt's translator is left as it is, because the language itself has not changed.
void TLanguageWindows::Reapply() {
  for (const TTextString& entry : LangTable())
    ApplyUIText(entry.Key, entry.Text, *this);
  emit LanguageLoaded();
}

QWidget* TLanguageWindows::FindWindow(const QString& name) const {
  for (const QPointer<QWidget>& window : Windows) {
    if (window && window->objectName().compare(name, Qt::CaseInsensitive) == 0)
      return window;
  }
  return nullptr;
}

void TLanguageWindows::ApplyControlText(const TControlText& text) {
  QWidget* window = FindWindow(QString::fromStdString(text.Form));
  if (window == nullptr)
    return;
  const QString control = QString::fromStdString(text.Control);
  // Named controls first: applying a text may replace a control's own
  // unnamed parts.
  std::vector<QPointer<QObject>> named;
  for (QObject* child : window->findChildren<QObject*>()) {
    // Several controls may share a name, and each of them takes the text.
    if (child->objectName().compare(control, Qt::CaseInsensitive) == 0)
      named.emplace_back(child);
  }
  for (const QPointer<QObject>& child : named) {
    // Applying a text to an earlier control may have destroyed this one.
    if (child)
      ApplyToControl(*child, text);
  }
}

void FillLangCombo(QComboBox& box, const std::string& langFolder, const QString& currentName) {
  const TLanguageList list = FillLanguageList(langFolder, currentName.toStdString());
  // Without the blocker, refilling the box would run its change handler and could store a language
  // the user did not choose.
  const QSignalBlocker blocker(&box);
  box.clear();
  for (const std::string& name : list.Names)
    box.addItem(QString::fromStdString(name));
  box.setCurrentIndex(list.Selected);
}

void LangComboChange(TSettings& settings, TLanguageWindows& windows, const QString& chosenName) {
  // Stored before loading, so the choice stays in the settings even when its file is not found.
  settings.Write(setting::Lang, chosenName.toStdString());
  windows.Load(chosenName);
}

}  // namespace kronvel
