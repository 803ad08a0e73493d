#pragma once

#include <QString>
#include <optional>

#include "map/MapUndo.h"

namespace kronvel {

// What an undo or redo menu item says: "Отменить: маркер 5x9", or the bare
// command when there is no step. Texts come from the language files.
QString StepText(const TStepName& step);
QString UndoCaption(const std::optional<TStepName>& step);
QString RedoCaption(const std::optional<TStepName>& step);

}  // namespace kronvel
