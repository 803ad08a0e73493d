#pragma once

#include "app/settings/LangUnit.h"

namespace kronvel {

// Applies the control keys of a language to the program's windows: the
// window and the control are found by name without regard to case, and the
// text is applied by the control's class (captions of labels, buttons and
// menu items, lines of memos, items of combo and list boxes).
class TWidgetLanguageTarget : public TLanguageTarget {
 public:
  void ApplyControlText(const TControlText& text) override;
};

}  // namespace kronvel
