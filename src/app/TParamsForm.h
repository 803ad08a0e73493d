#pragma once

#include <QDialog>
#include <array>
#include <string>

#include "app/TSettings.h"
#include "core/Result.h"
#include "net/MemberProof.h"
#include "settings/TColorProfile.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QToolButton;

namespace kronvel {

class TColorBox;
class TLabeledEdit;
class TLanguageWindows;
class TMapPainter;
class TSampleMapGrid;
class TUserDialogs;

// What the settings dialog changes in the main window. The main window
// implements it; the browser layer and the map server client do the work.
class TParamsHost {
 public:
  virtual ~TParamsHost() = default;
  // The browser mode: false embedded, true the external browser.
  virtual bool IsSDI() const = 0;
  virtual void SetIsSDI(bool isSDI) = 0;
  // Lays the window out for that mode (the embedded layout opens the start
  // page and applies the proxy).
  virtual void ApplyLayout(bool isSDI) = 0;
  // "address:port".
  virtual void SetProxy(const std::string& proxy) = 0;
  virtual void DisconnectServer() = 0;
  virtual void ConnectServer(const std::string& address, int port) = 0;
  // The map's colours from the profile Setups/"CurProfile" names, the grid's
  // background with them, and a repaint.
  virtual void ApplyColorProfile() = 0;
  // Setups/ShareCells: the cells the pages write go to the map server.
  virtual void SetShareCells(bool share) = 0;
  // Setups/UseTls: the next connection to the map server speaks TLS.
  virtual void SetUseTls(bool useTls) = 0;
  // The map server member key: whether one is kept; a new one to keep
  // (sealed) and to prove membership with from the next connection on.
  virtual bool HasMemberKey() const = 0;
  virtual TStatus SetMemberKey(const TMemberKey& key) = 0;
  // The folders in force: of the map files and auto-saves, and of the
  // favourites' shortcuts.
  virtual std::string MapsFolder() const = 0;
  virtual std::string FavoritesFolder() const = 0;
  // The folders data.ini names (the program's own where it names none) take
  // effect: the next save goes there, the favourites menu is built anew.
  virtual void ApplyFolders() = 0;
};

// The settings dialog: map colours kept as named profiles, the browser mode
// and start page, the proxy and the map server's address. It is created once
// and shown modally; its values reach data.ini when it closes.
class TParamsForm : public QDialog {
  Q_OBJECT

 public:
  // The wall kinds WallCombo offers; the last one has no colour.
  static constexpr int kWallKinds = 11;

  TParamsForm(TSettings& settings, TParamsHost& host, TUserDialogs& prompts,
              TLanguageWindows& windows, const TMapPainter& painter, QWidget* parent = nullptr);

  const TColorProfile& EditedProfile() const { return EditProfile; }
  bool IsProfileChanged() const { return ProfileChanged; }

  // The page list's fourth entry is the map server page; a language whose
  // list names only three pages keeps it reachable.
  void EnsureNetEntry();

 protected:
  void showEvent(QShowEvent* event) override;
  // Every way of closing (the button, the window's close button, Escape)
  // ends here.
  void done(int result) override;

 private:
  struct TColorField {
    TColorBox* Box;
    TColorRef TColorProfile::*Field;
  };

  void BuildControls(const TMapPainter& painter);
  QWidget* BuildColorPage(const TMapPainter& painter);
  QWidget* BuildInterfacePage();
  QWidget* BuildProxyPage();
  QWidget* BuildNetPage();
  void ConnectHandlers();

  void FormShow();
  void FormClose();
  void ParamsBoxClick(int entry);
  void ColorBoxChange(TColorRef TColorProfile::*field, TColorRef color);
  void WallComboChange();
  void WallColorBoxChange(TColorRef color);
  void SetDefButtonClick();
  void ProfileComboBoxChange();
  void SaveColorProfileButtonClick();
  void DeleteColorProfileButtonClick();
  void ApplySDIButtonClick();
  void UseProxyCheckClick();
  void ApplyProxyButtonClick();
  void ApplyNetSettingsButtonClick();
  // The fields that could never work (the map server's address and port,
  // the game address, the debugging port) are refused, told on their page.
  bool NetFieldsAccepted();
  bool FieldsAccepted();
  // A folder field the user changed must name a folder the files can go to.
  bool FolderAccepted(TLabeledEdit* field, const QString& shown);
  // A folder dialog, opened on the field's folder, fills the field.
  void FolderButtonClick(TLabeledEdit* field);
  // Writes the changed folder fields and applies them.
  void WriteFolders();
  void Refuse(QWidget* field, const QString& text);

  void FillProfileList();
  void SelectProfile(const QString& name);
  QString SelectedProfileName() const;
  void ShowProfile();
  void ProfileEdited();
  bool WriteProfile(const QString& name);

  TSettings& Settings;
  TParamsHost& Host;
  TUserDialogs& Prompts;

  TColorProfile EditProfile = DefaultProfile;
  bool ProfileChanged = false;
  std::string ProfileName;
  // The start page as the dialog showed it: an untouched box writes nothing.
  QString ShownStartPage;
  QString ShownGameAddress;
  QString ShownMapsFolder;
  QString ShownFavoritesFolder;

  QListWidget* ParamsBox = nullptr;
  QStackedWidget* Pages = nullptr;
  QPushButton* QuitButton = nullptr;
  QComboBox* ProfileComboBox = nullptr;
  QPushButton* SaveColorProfileButton = nullptr;
  QPushButton* DeleteColorProfileButton = nullptr;
  std::array<TColorField, 5> ColorFields{};
  QComboBox* WallCombo = nullptr;
  TColorBox* WallColorBox = nullptr;
  QPushButton* SetDefButton = nullptr;
  TSampleMapGrid* SampleMapGrid = nullptr;
  QRadioButton* MDIRadio = nullptr;
  QRadioButton* SDIRadio = nullptr;
  QPushButton* ApplySDIButton = nullptr;
  TLabeledEdit* StartPageEdit = nullptr;
  QCheckBox* UseProxyCheck = nullptr;
  TLabeledEdit* ProxyAddresEdit = nullptr;
  TLabeledEdit* ProxyPortEdit = nullptr;
  QPushButton* ApplyProxyButton = nullptr;
  TLabeledEdit* IPEdit = nullptr;
  TLabeledEdit* PortEdit = nullptr;
  TLabeledEdit* MemberKeyEdit = nullptr;  // empty: the kept key stays
  QPushButton* ApplyNetSettingsButton = nullptr;
  TLabeledEdit* URLDarneaEdit = nullptr;
  TLabeledEdit* DebugPortEdit = nullptr;
  QCheckBox* ShareCellsCheck = nullptr;
  QCheckBox* TlsCheck = nullptr;
  TLabeledEdit* MapsFolderEdit = nullptr;
  QCheckBox* RestoreMapsCheck = nullptr;  // Setups/RestoreMaps
  TLabeledEdit* FavoritesFolderEdit = nullptr;
  QToolButton* MapsFolderButton = nullptr;
  QToolButton* FavoritesFolderButton = nullptr;
};

// The "Параметры" command: shows the dialog modally, then applies the colour
// profile and, when the browser mode changed, lays the window out again.
void ParamItemClick(TParamsForm& form, TParamsHost& host);

}  // namespace kronvel
