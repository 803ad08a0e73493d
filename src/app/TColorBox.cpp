/*
 * Keeps a colour list whose first entry can change its colour while the named ones stay fixed.
 * Each entry carries its colour as item data, which is what gets compared, returned and emitted.
 * Code sets the colour silently through SetColor or ClearColor; a user's pick goes through
 * ItemActivated, which may ask for a custom colour first. ShownIndex remembers the last settled
 * entry, so a cancelled dialog can be undone.
 */
#include "app/TColorBox.h"

#include "app/QtLangText.h"

#include <QColorDialog>
#include <QPixmap>
#include <QSignalBlocker>

namespace kronvel {
namespace {

constexpr int kSwatchWidth = 16;
constexpr int kSwatchHeight = 12;

QIcon Swatch(TColorRef color) {
  QPixmap pixmap(kSwatchWidth, kSwatchHeight);
  pixmap.fill(QColorOf(color));
  return QIcon(pixmap);
}

}  // namespace

QColor QColorOf(TColorRef color) {
  return QColor(RedOf(color), GreenOf(color), BlueOf(color));
}

// Alpha is dropped, as a TColorRef is made from red, green and blue only.
TColorRef ColorRefOf(const QColor& color) {
  return MakeColorRef(color.red(), color.green(), color.blue());
}

// Built once, on first use. The order fixes the item indexes: Black is 1, Navy 5.
const std::vector<TColorBox::TNamedColor>& TColorBox::NamedColors() {
  static const std::vector<TNamedColor> colors = {
      // Standard colours.
      {"Black", MakeColorRef(0, 0, 0)},
      {"Maroon", MakeColorRef(128, 0, 0)},
      {"Green", MakeColorRef(0, 128, 0)},
      {"Olive", MakeColorRef(128, 128, 0)},
      {"Navy", MakeColorRef(0, 0, 128)},
      {"Purple", MakeColorRef(128, 0, 128)},
      {"Teal", MakeColorRef(0, 128, 128)},
      {"Gray", MakeColorRef(128, 128, 128)},
      {"Silver", MakeColorRef(192, 192, 192)},
      {"Red", MakeColorRef(255, 0, 0)},
      {"Lime", MakeColorRef(0, 255, 0)},
      {"Yellow", MakeColorRef(255, 255, 0)},
      {"Blue", MakeColorRef(0, 0, 255)},
      {"Fuchsia", MakeColorRef(255, 0, 255)},
      {"Aqua", MakeColorRef(0, 255, 255)},
      {"White", MakeColorRef(255, 255, 255)},
      // Extended colours.
      {"Money Green", MakeColorRef(192, 220, 192)},
      {"Sky Blue", MakeColorRef(166, 202, 240)},
      {"Cream", MakeColorRef(255, 251, 240)},
      {"Medium Gray", MakeColorRef(164, 160, 164)},
  };
  return colors;
}

void TColorBox::ShowLanguageTexts() {
  setItemText(kCustomIndex, LangQ("ParamsForm.ColourCustom", "Custom..."));
  int index = kCustomIndex + 1;
  for (const TNamedColor& named : NamedColors()) {
    // "Money Green" is looked up as ParamsForm.ColourMoneyGreen.
    const std::string key = "ParamsForm.Colour" +
                            QString::fromLatin1(named.Name).remove(QLatin1Char(' ')).toStdString();
    setItemText(index++, LangQ(key.c_str(), named.Name));
  }
}

TColorBox::TColorBox(const QString& name, QWidget* parent) : QComboBox(parent) {
  setObjectName(name);
  setIconSize(QSize(kSwatchWidth, kSwatchHeight));
  // Must be added first to get kCustomIndex; it holds black until a custom colour is set.
  addItem(Swatch(0), tr("Custom..."), QVariant::fromValue(0u));
  for (const TNamedColor& named : NamedColors())
    addItem(Swatch(named.Color), QString::fromLatin1(named.Name), QVariant::fromValue(named.Color));
  Picker = [this](const QColor& initial) -> std::optional<QColor> {
    const QColor chosen = QColorDialog::getColor(initial, this);
    if (!chosen.isValid())
      return std::nullopt;
    return chosen;
  };
  // Qt emits activated only for a user's choice, even of the entry already shown, so the custom
  // entry can be picked again to change its colour.
  connect(this, &QComboBox::activated, this, &TColorBox::ItemActivated);
}

void TColorBox::SetColor(TColorRef color) {
  const QSignalBlocker blocker(this);
  // The search skips the custom entry, so a colour with a name is shown under it even if the
  // custom entry holds the same one.
  for (int index = kCustomIndex + 1; index < count(); ++index) {
    if (itemData(index).toUInt() == color) {
      setCurrentIndex(index);
      ShownIndex = index;
      return;
    }
  }
  SetCustomColor(color);
  setCurrentIndex(kCustomIndex);
  ShownIndex = kCustomIndex;
}

void TColorBox::ClearColor() {
  const QSignalBlocker blocker(this);
  setCurrentIndex(-1);
  ShownIndex = -1;
}

std::optional<TColorRef> TColorBox::Color() const {
  if (currentIndex() < 0)
    return std::nullopt;
  return currentData().toUInt();
}

void TColorBox::SetCustomColor(TColorRef color) {
  setItemData(kCustomIndex, QVariant::fromValue(color));
  setItemIcon(kCustomIndex, Swatch(color));
}

void TColorBox::ItemActivated(int index) {
  if (index == kCustomIndex) {
    // The combo has already moved to the custom entry, so the dialog starts from the entry shown
    // before, or from black if there was none.
    const QColor initial = ShownIndex >= 0 ? QColorOf(itemData(ShownIndex).toUInt()) : Qt::black;
    const std::optional<QColor> chosen = Picker(initial);
    if (!chosen) {
      const QSignalBlocker blocker(this);
      // Goes back without a signal; -1 restores the empty box.
      setCurrentIndex(ShownIndex);
      return;
    }
    SetCustomColor(ColorRefOf(*chosen));
  }
  ShownIndex = index;
  emit ColorChanged(itemData(index).toUInt());
}

}  // namespace kronvel
