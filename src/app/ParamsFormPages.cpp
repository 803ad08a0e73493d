// The controls of the settings dialog and their designed texts.

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/TColorBox.h"
#include "app/TGameAddressNote.h"
#include "app/TLabeledEdit.h"
#include "app/TParamsForm.h"
#include "app/TSampleMapGrid.h"

namespace kronvel {
namespace {

// The page the dialog opens on the first time.
constexpr int kInterfacePage = 1;
constexpr int kProfileButtonWidth = 28;
constexpr int kParamsBoxWidth = 110;

// The parent given here owns the label, as with the other helpers, so nothing in this code deletes
// a control.
QLabel* NamedLabel(const QString& name, const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

// The button type must be named in the call, as no argument tells it, and it needs a constructor
// taking a text and a parent.
template <class TButton>
TButton* NamedButton(const QString& name, const QString& text, QWidget* parent) {
  auto* button = new TButton(text, parent);
  button->setObjectName(name);
  return button;
}

QLabel* NoteLabel(const QString& name, const QString& text, QWidget* parent) {
  QLabel* label = NamedLabel(name, text, parent);
  // Without the wrap a note of two sentences would ask for its full length on one line and widen
  // the dialog.
  label->setWordWrap(true);
  return label;
}

// A caption's place in this list is its index in WallCombo, so an entry put in the middle shifts
// the index of those after it.
QStringList WallKindCaptions() {
  return {"Проход",          "Стена",          "Красная дверь",     "Зеленая  дверь",
          "Синяя  дверь",    "Белая  дверь",   "Неизвестная стена", "Простая дверь",
          "Железная  дверь", "Золотая  дверь", "Мефриловая  дверь"};
}

// QToolButton has no constructor that takes a text, so NamedButton cannot make it and the text is
// set afterwards.
QToolButton* FolderButton(const QString& name, QWidget* parent) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setText(QStringLiteral("…"));
  return button;
}

}  // namespace

// Creates the controls and lays them out; no signal is connected here. The page builders fill the
// form's control pointers as they go, so those pointers may be used only after this has run.
void TParamsForm::BuildControls(const TMapPainter& painter) {
  setObjectName("ParamsForm");
  setWindowTitle("Настройки");
  ParamsBox = new QListWidget(this);
  ParamsBox->setObjectName("ParamsBox");
  ParamsBox->addItems({"Цвета", "Интерфес", "Прокси"});
  ParamsBox->setFixedWidth(kParamsBoxWidth);
  Pages = new QStackedWidget(this);
  Pages->setObjectName("Pages");
  // The order of these calls gives the page numbers, from 0 for the colours to 3 for the server
  // page. kInterfacePage counts on it, so a page added before the interface page would change
  // which one opens first.
  Pages->addWidget(BuildColorPage(painter));
  Pages->addWidget(BuildInterfacePage());
  Pages->addWidget(BuildProxyPage());
  Pages->addWidget(BuildNetPage());
  Pages->setCurrentIndex(kInterfacePage);
  QuitButton = NamedButton<QPushButton>("QuitButton", "Закрыть", this);

  auto* body = new QHBoxLayout;
  body->addWidget(ParamsBox);
  // The list has a fixed width, so the stretch gives all further width to the pages.
  body->addWidget(Pages, 1);
  auto* bottom = new QHBoxLayout;
  // The stretch before the button pushes it to the right edge.
  bottom->addStretch(1);
  bottom->addWidget(QuitButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addLayout(bottom);
}

// The grid has captions in column 0 and controls in column 1. Row 0 holds the profile, the colour
// fields follow from row 1, and the wall controls come after the last of them.
QWidget* TParamsForm::BuildColorPage(const TMapPainter& painter) {
  auto* page = new QWidget(this);
  page->setObjectName("ColorPage");
  ProfileComboBox = new QComboBox(page);
  ProfileComboBox->setObjectName("ProfileComboBox");
  ProfileComboBox->setEditable(false);
  SaveColorProfileButton = NamedButton<QPushButton>("SaveColorProfileButton", "+", page);
  SaveColorProfileButton->setToolTip("Создать новый профиль");
  DeleteColorProfileButton = NamedButton<QPushButton>("DeleteColorProfileButton", "−", page);
  DeleteColorProfileButton->setToolTip("Удалить текущий профиль");
  // A push button would by itself ask for much more width than its single character needs, and the
  // profile list would lose that room.
  for (QPushButton* button : {SaveColorProfileButton, DeleteColorProfileButton})
    button->setFixedWidth(kProfileButtonWidth);

  auto* grid = new QGridLayout;
  grid->addWidget(NamedLabel("ProfileLabel", "Профиль:", page), 0, 0);
  auto* profileRow = new QHBoxLayout;
  profileRow->addWidget(ProfileComboBox, 1);
  profileRow->addWidget(SaveColorProfileButton);
  profileRow->addWidget(DeleteColorProfileButton);
  grid->addLayout(profileRow, 0, 1);

  // One entry describes a whole row: the label's object name and caption, the box's object name,
  // and the profile member the box stands for. The member pointer lets code that walks ColorFields
  // read or write the right colour without a case for each box.
  struct TRow {
    const char* Label;
    const char* Caption;
    const char* Box;
    TColorRef TColorProfile::*Field;
  };
  static const TRow rows[] = {
      {"FloorColorLabel", "Неизвест. зона:", "FloorColorBox", &TColorProfile::FloorColor},
      {"BackColorLabel", "Фон:", "BackColorBox", &TColorProfile::BackColor},
      {"LineColorLabel", "Линии:", "LineColorBox", &TColorProfile::LineColor},
      {"OpenFloorColorLabel", "Открытая зона:", "OpenFloorColorBox",
       &TColorProfile::OpenFloorColor},
      {"TextColorLabel", "Текст:", "TextColorBox", &TColorProfile::TextColor},
  };
  int row = 1;
  // The count comes from ColorFields while the entries come from rows, so the two must grow
  // together: a longer ColorFields would read past the end of the table.
  for (std::size_t index = 0; index < ColorFields.size(); ++index, ++row) {
    auto* box = new TColorBox(rows[index].Box, page);
    ColorFields[index] = {box, rows[index].Field};
    grid->addWidget(NamedLabel(rows[index].Label, rows[index].Caption, page), row, 0);
    grid->addWidget(box, row, 1);
  }
  WallCombo = new QComboBox(page);
  WallCombo->setObjectName("WallCombo");
  WallCombo->addItems(WallKindCaptions());
  WallColorBox = new TColorBox("WallColorBox", page);
  // The loop leaves row at the first free line. With five colour fields that is 6, so the wall
  // list is in row 6, its colour box in row 7 and the default button in row 8.
  grid->addWidget(NamedLabel("WallColorLabel", "Стены/двери:", page), row, 0);
  grid->addWidget(WallCombo, row, 1);
  grid->addWidget(WallColorBox, row + 1, 1);
  SetDefButton = NamedButton<QPushButton>("SetDefButton", "По умолчанию", page);
  grid->addWidget(SetDefButton, row + 2, 1);

  SampleMapGrid = new TSampleMapGrid(painter, page);
  auto* layout = new QHBoxLayout(page);
  layout->addLayout(grid, 1);
  // Aligned to the top, the sample keeps its own height instead of being stretched along the
  // column of controls.
  layout->addWidget(SampleMapGrid, 0, Qt::AlignTop);
  return page;
}

QWidget* TParamsForm::BuildInterfacePage() {
  auto* page = new QWidget(this);
  page->setObjectName("IntfPage");
  // The two radio buttons exclude each other because they have the same parent; giving one another
  // parent would let both be checked. Qt's Tab key also follows the order of creation unless told
  // otherwise, so moving these lines changes more than the looks.
  MDIRadio = NamedButton<QRadioButton>("MDIRadio", "Дарнея + Кронвел", page);
  SDIRadio = NamedButton<QRadioButton>("SDIRadio", "Только Кронвел", page);
  ApplySDIButton = NamedButton<QPushButton>("ApplySDIButton", "Применить", page);
  StartPageEdit = new TLabeledEdit("StartPageEdit", "Стартовая страница Дарнеи", page);
  MapsFolderEdit = new TLabeledEdit("MapsFolderEdit", "Папка карт и автосохранений", page);
  FavoritesFolderEdit = new TLabeledEdit("FavoritesFolderEdit", "Папка избранного", page);
  // Each opens a folder dialog for the field before it.
  MapsFolderButton = FolderButton("MapsFolderButton", page);
  RestoreMapsCheck = NamedButton<QCheckBox>(
      "RestoreMapsCheck", "Восстанавливать карты из автосохранений при запуске", page);
  FavoritesFolderButton = FolderButton("FavoritesFolderButton", page);
  // One mode is chosen from the start, the one its note calls the default.
  MDIRadio->setChecked(true);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(MDIRadio);
  layout->addWidget(NoteLabel("MDINoteLabel",
                              "В окне программы отображаются как Дарнея так и сам Кронвел. "
                              "Режим по умолчанию.",
                              page));
  layout->addWidget(SDIRadio);
  layout->addWidget(NoteLabel("SDINoteLabel",
                              "В окне программы отображается только сам Кронвел. Дарнея "
                              "должна быть запущена в обычном браузере.",
                              page));
  // The note is handed the settings file while the page is being built, so Settings must be usable
  // before BuildControls is called.
  layout->addWidget(new TGameAddressNote(Settings.File(), page));
  // The alignment keeps the button at its natural width; without it the column would stretch it
  // across the page.
  layout->addWidget(ApplySDIButton, 0, Qt::AlignLeft);
  layout->addWidget(StartPageEdit);
  // Both folder fields share one row and its spare width equally, each with its button at the
  // lower edge of the row.
  auto* folders = new QHBoxLayout;
  folders->addWidget(MapsFolderEdit, 1);
  folders->addWidget(MapsFolderButton, 0, Qt::AlignBottom);
  folders->addWidget(FavoritesFolderEdit, 1);
  folders->addWidget(FavoritesFolderButton, 0, Qt::AlignBottom);
  layout->addLayout(folders);
  layout->addWidget(RestoreMapsCheck);
  // Takes up the spare height, so that the controls stay together at the top of a tall dialog.
  layout->addStretch(1);
  return page;
}

QWidget* TParamsForm::BuildProxyPage() {
  auto* page = new QWidget(this);
  page->setObjectName("ProxyPage");
  UseProxyCheck = NamedButton<QCheckBox>("UseProxyCheck", "Использовать прокси", page);
  ProxyAddresEdit = new TLabeledEdit("ProxyAddresEdit", "Адрес прокси", page);
  ProxyPortEdit = new TLabeledEdit("ProxyPortEdit", "Порт", page);
  ApplyProxyButton = NamedButton<QPushButton>("ApplyProxyButton", "Применить", page);
  // How the external browser mode reaches the game.
  URLDarneaEdit = new TLabeledEdit("URLDarneaEdit", "Адрес игры во внешнем браузере", page);
  DebugPortEdit = new TLabeledEdit("DebugPortEdit", "Порт отладки внешнего браузера", page);
  // These three start disabled, in step with the unticked proxy box, and whatever ticks that box
  // has to enable them. The casts give the list one element type, since the pointers are of
  // different classes. The two fields of the external browser are left out and stay usable without
  // a proxy.
  for (QWidget* control :
       {static_cast<QWidget*>(ProxyAddresEdit), static_cast<QWidget*>(ProxyPortEdit),
        static_cast<QWidget*>(ApplyProxyButton)})
    control->setEnabled(false);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(UseProxyCheck);
  layout->addWidget(ProxyAddresEdit);
  layout->addWidget(ProxyPortEdit);
  layout->addWidget(ApplyProxyButton, 0, Qt::AlignLeft);
  layout->addWidget(URLDarneaEdit);
  layout->addWidget(DebugPortEdit);
  layout->addStretch(1);
  return page;
}

QWidget* TParamsForm::BuildNetPage() {
  auto* page = new QWidget(this);
  // This object name lacks the "Page" ending of the other three, so a lookup by name must use it
  // exactly.
  page->setObjectName("Net");
  IPEdit = new TLabeledEdit("IPEdit", "IP адрес или dns-имя сервера:", page);
  PortEdit = new TLabeledEdit("PortEdit", "Порт сервера:", page);
  MemberKeyEdit = new TLabeledEdit("MemberKeyEdit", "Ключ участника сервера карт:", page);
  // The key is pasted, never shown: the field shows dots, and the kept key
  // never comes back into it.
  MemberKeyEdit->Edit()->setEchoMode(QLineEdit::Password);
  ApplyNetSettingsButton = NamedButton<QPushButton>("ApplyNetSettingsButton", "Применить", page);
  ShareCellsCheck =
      NamedButton<QCheckBox>("ShareCellsCheck", "Отправлять серверу открытые клетки", page);
  TlsCheck = NamedButton<QCheckBox>("TlsCheck", "Шифрование (TLS)", page);

  auto* layout = new QVBoxLayout(page);
  layout->addWidget(IPEdit);
  layout->addWidget(PortEdit);
  layout->addWidget(MemberKeyEdit);
  layout->addWidget(TlsCheck);
  layout->addWidget(ApplyNetSettingsButton, 0, Qt::AlignLeft);
  layout->addWidget(ShareCellsCheck);
  layout->addStretch(1);
  return page;
}

}  // namespace kronvel
