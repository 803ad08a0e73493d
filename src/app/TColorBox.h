#pragma once

#include <QColor>
#include <QComboBox>
#include <functional>
#include <optional>
#include <vector>

#include "settings/TColorProfile.h"

namespace kronvel {

// A colour box: the standard colours, the extended colours and a custom
// colour chosen in the colour dialog, each listed by name with a swatch.
// ColorChanged is emitted only when the user picks a colour.
class TColorBox : public QComboBox {
  Q_OBJECT

 public:
  // The custom entry comes first; the named colours follow it.
  static constexpr int kCustomIndex = 0;

  explicit TColorBox(const QString& name, QWidget* parent = nullptr);

  // Shows the colour: its named entry, or the custom entry holding it.
  void SetColor(TColorRef color);
  // The colour names in the language loaded ("ParamsForm.Colour" and the
  // name without spaces); a file without them keeps the designed names.
  void ShowLanguageTexts();
  // Shows no colour (a wall kind without one).
  void ClearColor();
  std::optional<TColorRef> Color() const;

  // Asks for the custom colour; the colour dialog unless replaced.
  using TColorPicker = std::function<std::optional<QColor>(const QColor& initial)>;
  void SetColorPicker(TColorPicker picker) { Picker = std::move(picker); }

  // The names and colours the box lists after its custom entry.
  struct TNamedColor {
    const char* Name;
    TColorRef Color;
  };
  static const std::vector<TNamedColor>& NamedColors();

 signals:
  void ColorChanged(TColorRef color);

 private:
  void ItemActivated(int index);
  void SetCustomColor(TColorRef color);

  TColorPicker Picker;
  int ShownIndex = -1;
};

QColor QColorOf(TColorRef color);
TColorRef ColorRefOf(const QColor& color);

}  // namespace kronvel
