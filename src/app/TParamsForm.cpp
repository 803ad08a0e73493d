/*
 * Loads data.ini into the dialog's fields when it is shown and writes them back when it closes.
 * Closing goes through done, which lets FormClose write only after FieldsAccepted has passed every
 * field. Colour edits go to the working copy EditProfile, and ProfileChanged decides whether
 * closing asks to store them. The Shown strings keep values as they were loaded, so that untouched
 * fields are not written. A few buttons act at once through the host, while ParamItemClick applies
 * colours and layout after the dialog has closed.
 */
#include "app/TParamsForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QToolButton>

#include <QLineEdit>

#include "app/QtLangText.h"
#include "app/TColorBox.h"
#include "app/TGameAddressNote.h"
#include "app/TLabeledEdit.h"
#include "app/TLanguageWindows.h"
#include "app/TSampleMapGrid.h"
#include "app/TUserDialogs.h"
#include "settings/ColorProfileStore.h"
#include "settings/FolderChoice.h"
#include "settings/LanguageFiles.h"
#include "settings/ServerAddress.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

// Counted from zero: row 3 is the fourth entry.
constexpr int kNetEntry = 3;
// A profile is named "Default" when the dialog closes with none selected.
constexpr std::string_view kDefaultProfileName = "Default";

QString Text(std::string_view key) {
  return QString::fromStdString(LangText(key));
}

QString FromUtf8(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

TParamsForm::TParamsForm(TSettings& settings, TParamsHost& host, TUserDialogs& prompts,
                         TLanguageWindows& windows, const TMapPainter& painter, QWidget* parent)
    : QDialog(parent), Settings(settings), Host(host), Prompts(prompts) {
  // The controls must exist before ConnectHandlers, which connects through their pointers.
  BuildControls(painter);
  ConnectHandlers();
  connect(&windows, &TLanguageWindows::LanguageLoaded, this, &TParamsForm::EnsureNetEntry);
  connect(&windows, &TLanguageWindows::LanguageLoaded, this, [this] {
    for (TColorBox* box : findChildren<TColorBox*>())
      box->ShowLanguageTexts();
    // The note is a label of its own class, which the language files' control
    // texts do not reach.
    for (TGameAddressNote* note : findChildren<TGameAddressNote*>())
      note->setText(LangQ("ParamsForm.GameAddressNeededLabel", note->DesignedText()));
  });
  windows.AddWindow(this);
  // The language was loaded before this window existed.
  windows.Reapply();
}

void TParamsForm::ConnectHandlers() {
  connect(QuitButton, &QPushButton::clicked, this, &QDialog::close);
  connect(ParamsBox, &QListWidget::currentRowChanged, this, &TParamsForm::ParamsBoxClick);
  // A click on the entry already highlighted shows its page too.
  connect(ParamsBox, &QListWidget::clicked, this,
          [this](const QModelIndex& entry) { ParamsBoxClick(entry.row()); });
  for (const TColorField& field : ColorFields) {
    // The member pointer is captured by value, so that one handler serves all the colour boxes and
    // each writes its own field of the profile.
    connect(field.Box, &TColorBox::ColorChanged, this,
            [this, member = field.Field](TColorRef color) { ColorBoxChange(member, color); });
  }
  connect(WallCombo, &QComboBox::currentIndexChanged, this, &TParamsForm::WallComboChange);
  connect(WallColorBox, &TColorBox::ColorChanged, this, &TParamsForm::WallColorBoxChange);
  connect(SetDefButton, &QPushButton::clicked, this, &TParamsForm::SetDefButtonClick);
  // The activated signal comes only from the user's choice, so selecting a profile in code does
  // not reload the colours being edited.
  connect(ProfileComboBox, &QComboBox::activated, this, &TParamsForm::ProfileComboBoxChange);
  connect(SaveColorProfileButton, &QPushButton::clicked, this,
          &TParamsForm::SaveColorProfileButtonClick);
  connect(DeleteColorProfileButton, &QPushButton::clicked, this,
          &TParamsForm::DeleteColorProfileButtonClick);
  connect(ApplySDIButton, &QPushButton::clicked, this, &TParamsForm::ApplySDIButtonClick);
  connect(UseProxyCheck, &QCheckBox::toggled, this, &TParamsForm::UseProxyCheckClick);
  connect(ApplyProxyButton, &QPushButton::clicked, this, &TParamsForm::ApplyProxyButtonClick);
  connect(ApplyNetSettingsButton, &QPushButton::clicked, this,
          &TParamsForm::ApplyNetSettingsButtonClick);
  connect(MapsFolderButton, &QToolButton::clicked, this,
          [this] { FolderButtonClick(MapsFolderEdit); });
  connect(FavoritesFolderButton, &QToolButton::clicked, this,
          [this] { FolderButtonClick(FavoritesFolderEdit); });
}

void TParamsForm::EnsureNetEntry() {
  const QSignalBlocker blocker(ParamsBox);
  // With three entries the count is 3, so one row is added and the loop stops at 4. A list that
  // already has four or more gets no new row, only the text of row 3.
  while (ParamsBox->count() <= kNetEntry)
    ParamsBox->addItem(QString());
  ParamsBox->item(kNetEntry)->setText(Text("str24"));
}

void TParamsForm::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // A window brought back from the task bar keeps what is being edited.
  if (!event->spontaneous())
    FormShow();
}

void TParamsForm::done(int result) {
  // A server address or port that could never connect keeps the dialog open
  // on its page, and nothing is written.
  if (!FieldsAccepted())
    return;
  // Runs before the base class hides the dialog, so the question about changed colours still
  // appears over it. The result code plays no part: Escape stores the settings just as the button
  // does.
  FormClose();
  QDialog::done(result);
}

// Serves both closing and the connect button. The first failure ends the check with one message:
// the port is tested only when the address is good, and the member key only when both are.
bool TParamsForm::NetFieldsAccepted() {
  QString refusal;
  if (!IsServerAddress(IPEdit->Text().toStdString()))
    refusal =
        LangQ("ParamsForm.ServerAddressRefused", "Адрес сервера «%1» — не имя узла и не IP-адрес.")
            .arg(IPEdit->Text());
  else if (!IsServerPort(PortEdit->Text().toStdString()))
    refusal =
        LangQ("ParamsForm.ServerPortRefused", "Порт сервера «%1» должен быть числом от 1 до 65535.")
            .arg(PortEdit->Text());
  // An empty key field passes, because it stands for keeping the present key.
  if (refusal.isEmpty() && !MemberKeyEdit->Text().isEmpty() &&
      !ReadMemberKeyText(MemberKeyEdit->Text().toStdString())) {
    Refuse(MemberKeyEdit, LangQ("ParamsForm.MemberKeyRefused",
                                "Ключ участника — это 64 шестнадцатеричные цифры, как их "
                                "выдал сервер карт."));
    return false;
  }
  if (refusal.isEmpty())
    return true;
  Refuse(IPEdit, refusal);
  return false;
}

// Stops at the first refusal, so one attempt to close gives at most one message. The same holds
// for the folders: when the maps folder is refused, the favourites folder is neither checked nor
// created.
bool TParamsForm::FieldsAccepted() {
  if (!NetFieldsAccepted())
    return false;
  if (!IsPageAddress(URLDarneaEdit->Text().toStdString())) {
    Refuse(URLDarneaEdit,
           LangQ("ParamsForm.PageAddressRefused", "Адрес «%1» не может содержать пробелы.")
               .arg(URLDarneaEdit->Text()));
    return false;
  }
  // FormClose turns this text into a number with toInt, which yields 0 for text that is no number,
  // so it has to be checked before.
  if (!IsPortNumber(DebugPortEdit->Text().toStdString())) {
    Refuse(DebugPortEdit, LangQ("ParamsForm.DebugPortRefused",
                                "Порт отладки «%1» должен быть числом от 1 до 65535.")
                              .arg(DebugPortEdit->Text()));
    return false;
  }
  // Last, since checking a folder that is missing creates it.
  return FolderAccepted(MapsFolderEdit, ShownMapsFolder) &&
         FolderAccepted(FavoritesFolderEdit, ShownFavoritesFolder);
}

bool TParamsForm::FolderAccepted(TLabeledEdit* field, const QString& shown) {
  const QString folder = field->Text().trimmed();
  // A folder left as shown passes without a check. One that has since become unreachable therefore
  // does not keep the dialog from closing, and it is not created again here.
  if (folder == shown)
    return true;
  const TFolderCheck check = CheckFolderChoice(folder.toStdString());
  const QString reason = FromUtf8(check.Reason);
  QString refusal;
  // The accepting verdict returns at once; every other one fills the refusal told below. The
  // check's reason goes into the last three texts only, since the first two explain themselves.
  switch (check.Verdict) {
    case TFolderVerdict::fvAccepted:
      return true;
    case TFolderVerdict::fvNotAbsolute:
      refusal = LangQ("ParamsForm.FolderNotAbsolute",
                      "Папка «%1» должна быть задана полным путём, от «/».")
                    .arg(folder);
      break;
    case TFolderVerdict::fvSystemFolder:
      refusal = LangQ("ParamsForm.SystemFolderRefused",
                      "Папка «%1» — системная, файлам программы там не место.")
                    .arg(folder);
      break;
    case TFolderVerdict::fvNotCreated:
      refusal = LangQ("ParamsForm.FolderNotCreated", "Папку «%1» не удаётся создать: %2")
                    .arg(folder, reason);
      break;
    case TFolderVerdict::fvNotWritable:
      refusal = LangQ("ParamsForm.FolderNotWritable", "В папку «%1» нельзя записывать: %2")
                    .arg(folder, reason);
      break;
    case TFolderVerdict::fvNotStorable:
      // For this verdict the reason holds the characters that cannot be encoded, not a sentence.
      refusal =
          LangQ("ParamsForm.FolderNotStorable",
                "Папку «%1» не записать в data.ini: знаков «%2» нет в кодировке Windows-1251.")
              .arg(folder, reason);
      break;
  }
  Refuse(field, refusal);
  return false;
}

void TParamsForm::FolderButtonClick(TLabeledEdit* field) {
  // The chosen folder only fills the field. It is checked when the dialog closes, like a typed
  // one; cancelling leaves the field as it was.
  const std::optional<QString> folder =
      Prompts.ChooseFolder(field->Label()->text(), field->Text().trimmed());
  if (folder)
    field->SetText(*folder);
}

void TParamsForm::WriteFolders() {
  const QString maps = MapsFolderEdit->Text().trimmed();
  const QString favorites = FavoritesFolderEdit->Text().trimmed();
  // With neither folder changed the host is not called, so the favourites menu is not rebuilt for
  // nothing.
  if (maps == ShownMapsFolder && favorites == ShownFavoritesFolder)
    return;
  // Empty stands for the program's own folder.
  if (maps != ShownMapsFolder)
    Settings.Write(setting::MapsFolder, maps.toStdString());
  if (favorites != ShownFavoritesFolder)
    Settings.Write(setting::FavoritesFolder, favorites.toStdString());
  // Comes after both writes, because the host takes the folders from data.ini.
  Host.ApplyFolders();
}

void TParamsForm::Refuse(QWidget* field, const QString& text) {
  // Climbs from the field through its parents until it meets a widget that is a page of the stack;
  // indexOf gives -1 for the others. If no parent is a page, the current page stays.
  QWidget* page = field;
  while (page != nullptr && Pages->indexOf(page) < 0)
    page = page->parentWidget();
  const int entry = page != nullptr ? Pages->indexOf(page) : Pages->currentIndex();
  Pages->setCurrentIndex(entry);
  {
    // The page is already switched, so the list only has to follow it. Rows and pages share the
    // same numbering.
    const QSignalBlocker blocker(ParamsBox);
    ParamsBox->setCurrentRow(entry);
  }
  Prompts.Message(windowTitle(), text, TUserDialogs::diWarning);
  // The focus is set after the message, since the message box holds it while open.
  field->setFocus();
}

void TParamsForm::FormShow() {
  {
    // Signals are held because WallComboChange would show a colour from the profile of the last
    // session. ShowProfile calls it below, once the new profile is loaded.
    const QSignalBlocker blocker(WallCombo);
    WallCombo->setCurrentIndex(0);
  }
  ProfileName = ReadSetting(Settings.File(), setting::CurProfile);
  // Without a stored mode the embedded browser is assumed. In both cases the host's mode is set to
  // agree with the ticked button.
  if (Settings.File().ValueExists(setting::IsSDI.Section, setting::IsSDI.Name)) {
    const bool isSDI = ReadSetting(Settings.File(), setting::IsSDI);
    Host.SetIsSDI(isSDI);
    (isSDI ? SDIRadio : MDIRadio)->setChecked(true);
  } else {
    MDIRadio->setChecked(true);
    Host.SetIsSDI(false);
  }
  // With no start page stored the program opens its demo game; the box stays
  // empty rather than offering a host that is only a placeholder.
  const TTextKey& startPage = setting::StartPage;
  ShownStartPage = Settings.File().ValueExists(startPage.Section, startPage.Name)
                       ? FromUtf8(ReadSetting(Settings.File(), startPage))
                       : QString();
  StartPageEdit->SetText(ShownStartPage);
  if (Settings.File().SectionExists(kProxySection)) {
    UseProxyCheck->setChecked(ReadSetting(Settings.File(), setting::UseProxy));
    // Called directly because setChecked sends no signal when the box already has that state, and
    // the fields must be enabled or disabled in either case.
    UseProxyCheckClick();
    ProxyAddresEdit->SetText(FromUtf8(ReadSetting(Settings.File(), setting::ProxyAddress)));
    ProxyPortEdit->SetText(FromUtf8(ReadSetting(Settings.File(), setting::ProxyPort)));
  }
  IPEdit->SetText(FromUtf8(ReadSetting(Settings.File(), setting::ServerIP)));
  ShownGameAddress = FromUtf8(ReadSetting(Settings.File(), setting::URLDarnea));
  URLDarneaEdit->SetText(ShownGameAddress);
  DebugPortEdit->SetText(QString::number(ReadSetting(Settings.File(), setting::DebugPort)));
  ShareCellsCheck->setChecked(ReadSetting(Settings.File(), setting::ShareCells));
  TlsCheck->setChecked(ReadSetting(Settings.File(), setting::UseTls));
  PortEdit->SetText(QString::number(ReadSetting(Settings.File(), setting::ServerPort)));
  // The kept key is not read back into the field; the placeholder alone tells that there is one.
  MemberKeyEdit->SetText(QString());
  MemberKeyEdit->Edit()->setPlaceholderText(
      Host.HasMemberKey()
          ? LangQ("ParamsForm.MemberKeyKept", "ключ сохранён; вставьте новый, чтобы заменить его")
          : QString());
  ShownMapsFolder = FromUtf8(Host.MapsFolder());
  MapsFolderEdit->SetText(ShownMapsFolder);
  RestoreMapsCheck->setChecked(ReadSetting(Settings.File(), setting::RestoreMaps));
  ShownFavoritesFolder = FromUtf8(Host.FavoritesFolder());
  FavoritesFolderEdit->SetText(ShownFavoritesFolder);
  // Refilling leaves nothing selected. SelectProfile then looks for the stored name, and if the
  // list lacks it the selection stays empty, which FormClose treats as "Default".
  FillProfileList();
  if (!ProfileName.empty())
    SelectProfile(FromUtf8(ProfileName));
  EditProfile = LoadColorProfile(Settings.File(), ProfileName);
  ProfileChanged = false;
  ShowProfile();
  // The dialog opens on the page it last showed, and the list highlights
  // that page's entry, so that the two always agree.
  const QSignalBlocker blocker(ParamsBox);
  ParamsBox->setCurrentRow(Pages->currentIndex());
}

// Stores the colours first, then the other settings, then the folders. With no profile selected,
// the edited colours are written as "Default" without a question. With a profile "Night" selected
// and its colours edited, the user is asked, and only a yes writes them to "Night".
void TParamsForm::FormClose() {
  std::string name = SelectedProfileName().toStdString();
  const bool storedAsDefault = name.empty();
  if (storedAsDefault) {
    name = kDefaultProfileName;
    Settings.Check(WriteColorProfile(Settings.File(), name, EditProfile));
  }
  // The name is stored whatever the answer below. After a no, the map therefore takes this
  // profile's colours as they stand in the file, not the edited ones.
  Settings.Write(setting::CurProfile, name);
  // The colours just stored as "Default" need no question.
  if (ProfileChanged && !storedAsDefault &&
      Prompts.Question(Text("str26"), Text("str25"), false) == TUserDialogs::daYes) {
    Settings.Check(WriteColorProfile(Settings.File(), name, EditProfile));
  }
  Host.SetIsSDI(SDIRadio->isChecked());
  Settings.Write(setting::IsSDI, SDIRadio->isChecked());
  // A start page left as shown is not written: with none stored, an empty
  // value would stand for a choice the user never made.
  const QString startPage = StartPageEdit->Text();
  // The initialisers run in order and all of them run, even after one has failed, so a single bad
  // write does not hold back the rest. The ports can be converted here because done has already
  // refused unusable ones.
  const TStatus writes[] = {
      startPage == ShownStartPage
          ? TStatus::Success()
          : WriteSetting(Settings.File(), setting::StartPage, startPage.toStdString()),
      WriteSetting(Settings.File(), setting::UseProxy, UseProxyCheck->isChecked()),
      WriteSetting(Settings.File(), setting::ProxyAddress, ProxyAddresEdit->Text().toStdString()),
      WriteSetting(Settings.File(), setting::ProxyPort, ProxyPortEdit->Text().toStdString()),
      WriteSetting(Settings.File(), setting::ServerIP, IPEdit->Text().toStdString()),
      WriteSetting(Settings.File(), setting::ServerPort,
                   PortOfText(PortEdit->Text().toStdString())),
      // An untouched game address keeps the designed default unwritten.
      URLDarneaEdit->Text() == ShownGameAddress
          ? TStatus::Success()
          : WriteSetting(Settings.File(), setting::URLDarnea, URLDarneaEdit->Text().toStdString()),
      WriteSetting(Settings.File(), setting::DebugPort, DebugPortEdit->Text().trimmed().toInt()),
      WriteSetting(Settings.File(), setting::ShareCells, ShareCellsCheck->isChecked()),
      WriteSetting(Settings.File(), setting::UseTls, TlsCheck->isChecked()),
      WriteSetting(Settings.File(), setting::RestoreMaps, RestoreMapsCheck->isChecked()),
  };
  Host.SetShareCells(ShareCellsCheck->isChecked());
  Host.SetUseTls(TlsCheck->isChecked());
  // Empty text gives no key, so the host is called only for a new one. Malformed text does not get
  // this far, as NetFieldsAccepted refuses it.
  if (const auto key = ReadMemberKeyText(MemberKeyEdit->Text().toStdString()))
    Settings.Check(Host.SetMemberKey(*key));
  // The dialog object lives on after closing, so the key is removed from its field at once.
  MemberKeyEdit->SetText(QString());
  // Only the first failure is passed on. A file that cannot be written would fail every entry and
  // otherwise bring up the same complaint many times.
  for (const TStatus& status : writes) {
    if (!status) {
      Settings.Check(status);
      break;
    }
  }
  WriteFolders();
}

void TParamsForm::ParamsBoxClick(int entry) {
  // The list reports row -1 when nothing is current, and a language may name more entries than
  // there are pages. Both leave the page as it is.
  if (entry >= 0 && entry < Pages->count())
    Pages->setCurrentIndex(entry);
}

void TParamsForm::ColorBoxChange(TColorRef TColorProfile::*field, TColorRef color) {
  EditProfile.*field = color;
  ProfileEdited();
}

// Shows the colour of the selected wall kind. Row -1 and a kind beyond the profile's wall colours
// both disable and empty the box, so no colour of another kind stays visible there.
void TParamsForm::WallComboChange() {
  const int kind = WallCombo->currentIndex();
  const bool hasColor = kind >= 0 && kind < static_cast<int>(EditProfile.WallColors.size());
  WallColorBox->setEnabled(hasColor);
  if (hasColor)
    WallColorBox->SetColor(EditProfile.WallColors[static_cast<std::size_t>(kind)]);
  else
    WallColorBox->ClearColor();
}

void TParamsForm::WallColorBoxChange(TColorRef color) {
  const int kind = WallCombo->currentIndex();
  // The last wall kind has no colour in the profile: nothing to write.
  if (kind < 0 || kind >= static_cast<int>(EditProfile.WallColors.size()))
    return;
  EditProfile.WallColors[static_cast<std::size_t>(kind)] = color;
  ProfileEdited();
}

// Resets the working copy only. The stored profile keeps its colours until the user saves or
// agrees on closing, which is why the flag is set.
void TParamsForm::SetDefButtonClick() {
  EditProfile = DefaultProfile;
  ProfileChanged = true;
  ShowProfile();
}

// The loaded colours replace the working copy together with any unsaved edits, and clearing the
// flag leaves closing nothing to ask about.
void TParamsForm::ProfileComboBoxChange() {
  EditProfile = LoadColorProfile(Settings.File(), SelectedProfileName().toStdString());
  ShowProfile();
  ProfileChanged = false;
}

void TParamsForm::SaveColorProfileButtonClick() {
  const std::optional<QString> name =
      Prompts.TextPrompt(Text("str29"), Text("str30"), Text("str11"));
  if (!name)
    return;
  const std::string key = name->toStdString();
  // Only a name already in use needs the question; any answer but yes leaves the file untouched.
  if (ColorProfileExists(Settings.File(), key) &&
      Prompts.Question(Text("str26"), Text("str31"), true, TUserDialogs::diWarning) !=
          TUserDialogs::daYes)
    return;
  // After a failed write the list and its selection stay as they were.
  if (!WriteProfile(*name))
    return;
  // The list is read again to include a new name. That clears the selection, so the saved profile
  // has to be selected afterwards.
  FillProfileList();
  SelectProfile(*name);
}

void TParamsForm::DeleteColorProfileButtonClick() {
  const QString name = SelectedProfileName();
  if (name.isEmpty())
    return;
  const QString question = Text("str26") + "\"" + name + "\"?";
  if (Prompts.Question(Text("str27"), question, false) != TUserDialogs::daYes)
    return;
  Settings.Check(DeleteColorProfile(Settings.File(), name.toStdString()));
  FillProfileList();
  // When the last profile is gone nothing is selected, and closing then stores the working colours
  // as "Default".
  if (ProfileComboBox->count() > 0)
    ProfileComboBox->setCurrentIndex(0);
}

// Stores the mode and lays the main window out at once, while the dialog stays open.
void TParamsForm::ApplySDIButtonClick() {
  const bool isSDI = SDIRadio->isChecked();
  Settings.Write(setting::IsSDI, isSDI);
  Host.ApplyLayout(isSDI);
}

// Disabling the fields keeps their text, and FormClose stores it even while the proxy is off.
void TParamsForm::UseProxyCheckClick() {
  const bool enabled = UseProxyCheck->isChecked();
  ProxyAddresEdit->setEnabled(enabled);
  ProxyPortEdit->setEnabled(enabled);
  ApplyProxyButton->setEnabled(enabled);
}

void TParamsForm::ApplyProxyButtonClick() {
  // "host" and "8080" become "host:8080". Nothing is stored here; the two fields reach data.ini
  // when the dialog closes.
  Host.SetProxy((ProxyAddresEdit->Text() + ":" + ProxyPortEdit->Text()).toStdString());
}

void TParamsForm::ApplyNetSettingsButtonClick() {
  if (!NetFieldsAccepted())
    return;
  // The order matters: the old connection is dropped first, then the encryption is set, and only
  // then is the new connection made. The address and port are those typed now, not those in
  // data.ini.
  Host.DisconnectServer();
  // The connection is made with the encryption ticked now.
  Host.SetUseTls(TlsCheck->isChecked());
  Host.ConnectServer(IPEdit->Text().toStdString(), PortOfText(PortEdit->Text().toStdString()));
}

void TParamsForm::FillProfileList() {
  const QSignalBlocker blocker(ProfileComboBox);
  ProfileComboBox->clear();
  for (const std::string& name : ColorProfileNames(Settings.File()))
    ProfileComboBox->addItem(FromUtf8(name));
  // A combo box selects its first item as soon as it gets one. Undoing that keeps the list from
  // naming a profile nobody chose.
  ProfileComboBox->setCurrentIndex(-1);
}

void TParamsForm::SelectProfile(const QString& name) {
  const QSignalBlocker blocker(ProfileComboBox);
  // Profile names are compared without regard to case, as in the file.
  ProfileComboBox->setCurrentIndex(ProfileComboBox->findText(name, Qt::MatchFixedString));
}

QString TParamsForm::SelectedProfileName() const {
  // An empty result stands for no selection, and FormClose and the delete command both test for
  // it.
  return ProfileComboBox->currentIndex() < 0 ? QString() : ProfileComboBox->currentText();
}

void TParamsForm::ShowProfile() {
  for (const TColorField& field : ColorFields)
    field.Box->SetColor(EditProfile.*field.Field);
  // Called directly because the selected wall kind has not changed, only its colour, so the combo
  // box sends no signal.
  WallComboChange();
  SampleMapGrid->SetProfile(EditProfile);
}

// Shared by the handlers of single colours. The edited box already shows its new colour, so only
// the sample map needs the profile again.
void TParamsForm::ProfileEdited() {
  ProfileChanged = true;
  SampleMapGrid->SetProfile(EditProfile);
}

// Passes the outcome to Settings.Check and also returns it, so that the caller can stop after a
// failure.
bool TParamsForm::WriteProfile(const QString& name) {
  const TStatus status = WriteColorProfile(Settings.File(), name.toStdString(), EditProfile);
  Settings.Check(status);
  return status.Ok();
}

void ParamItemClick(TParamsForm& form, TParamsHost& host) {
  // Read before the dialog runs, since showing and closing it both set the host's mode.
  const bool wasSDI = host.IsSDI();
  form.exec();
  // Closing has just stored the profile's name and perhaps its colours, so the map can take them
  // from the file now.
  host.ApplyColorProfile();
  // An unchanged mode skips the layout, because the embedded one would open the start page again.
  if (host.IsSDI() != wasSDI)
    host.ApplyLayout(host.IsSDI());
}

}  // namespace kronvel
