#pragma once

#include "app/TEventSounds.h"

namespace kronvel::test {

// Counts the event sounds instead of playing them.
class TRecordedSounds : public TEventSounds {
 public:
  void PlayCombat() override { ++Combat; }
  void PlayStaminaFull() override { ++StaminaFull; }

  int Combat = 0;
  int StaminaFull = 0;
};

}  // namespace kronvel::test
