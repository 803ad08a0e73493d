#pragma once

#include <vector>

#include "app/TMapFileCommands.h"

namespace kronvel {

// The program ends without the close question (a signal, the desktop's
// logout): every kind of map changed since its last save is auto-saved, as
// the auto-save timer saves the shown kind, each with the backup of the file
// it replaces. The reports of the kinds written, in kind order.
std::vector<TAutoSaveReport> AutoSaveAtQuit(TMapModel& maps, const TMapFileCommands& files);

}  // namespace kronvel
