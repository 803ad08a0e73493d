#pragma once

#include <memory>

namespace kronvel {

// The combat sound of the external browser mode: the sound theme's error
// sound ("dialog-error"), or the system beep when the sound system has none
// or cannot play. Play returns once the sound has played; meanwhile the
// window keeps painting and the timers run, but keys and clicks wait, so the
// window is held no longer than the sound lasts (at most a few seconds).
class TCombatSound {
 public:
  TCombatSound();
  ~TCombatSound();
  TCombatSound(const TCombatSound&) = delete;
  TCombatSound& operator=(const TCombatSound&) = delete;

  void Play();

 private:
  struct TContext;
  std::unique_ptr<TContext> Context;
};

}  // namespace kronvel
