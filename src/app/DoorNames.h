#pragma once

#include <QString>

#include "map/MapRecords.h"

namespace kronvel {

// The name of a door kind as the status bar says it ("Синяя дверь"), from
// the language files.
QString DoorName(TWallKind door);

}  // namespace kronvel
