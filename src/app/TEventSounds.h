#pragma once

#include <memory>

namespace kronvel {

// The event sounds the program plays.
class TEventSounds {
 public:
  virtual ~TEventSounds() = default;
  // The combat sound of the external browser mode; returns once it has
  // played.
  virtual void PlayCombat() = 0;
  // The stamina has regenerated to full; returns at once.
  virtual void PlayStaminaFull() = 0;
};

// The event sounds of the desktop's freedesktop sound theme: the error sound
// ("dialog-error") for combat, the bell ("bell") for the stamina, or the
// window system's beep when the sound system has none or cannot play. While
// the combat sound plays the window keeps painting and the timers run, but
// keys and clicks wait, so the window is held no longer than the sound lasts
// (at most a few seconds).
class TThemeSounds : public TEventSounds {
 public:
  TThemeSounds();
  ~TThemeSounds() override;
  TThemeSounds(const TThemeSounds&) = delete;
  TThemeSounds& operator=(const TThemeSounds&) = delete;

  void PlayCombat() override;
  void PlayStaminaFull() override;

 private:
  struct TContext;
  std::unique_ptr<TContext> Context;
};

}  // namespace kronvel
