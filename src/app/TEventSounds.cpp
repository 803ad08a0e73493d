#include "app/TEventSounds.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <atomic>

#ifdef KRONVEL_HAVE_CANBERRA
#include <canberra.h>
#endif

namespace kronvel {

namespace {

// A sound that never reports its end does not hold the window longer.
constexpr int kLongestWaitMs = 5000;

}  // namespace

#ifdef KRONVEL_HAVE_CANBERRA

struct TThemeSounds::TContext {
  ca_context* Sound = nullptr;
};

namespace {

// Shared by the waiting window and the sound system's thread, which reports
// the end of the sound; the thread's copy is released there.
struct TPlaying {
  std::atomic<bool> Finished{false};
  std::atomic<int> Error{CA_SUCCESS};
};

void SoundFinished(ca_context*, std::uint32_t, int error, void* data) {
  auto* playing = static_cast<std::shared_ptr<TPlaying>*>(data);
  (*playing)->Error = error;
  (*playing)->Finished = true;
  delete playing;
}

// Plays the error sound through the sound system and waits for its end;
// false when it could not.
bool PlayThemeSoundAndWait(ca_context* context) {
  ca_proplist* properties = nullptr;
  if (ca_proplist_create(&properties) != CA_SUCCESS)
    return false;
  ca_proplist_sets(properties, CA_PROP_EVENT_ID, "dialog-error");
  ca_proplist_sets(properties, CA_PROP_EVENT_DESCRIPTION, "Combat");
  auto playing = std::make_shared<TPlaying>();
  auto* threadCopy = new std::shared_ptr<TPlaying>(playing);
  const int started = ca_context_play_full(context, 1, properties, SoundFinished, threadCopy);
  ca_proplist_destroy(properties);
  if (started != CA_SUCCESS) {
    delete threadCopy;  // the callback is not called for a sound that did not start
    return false;
  }
  const QDeadlineTimer deadline(kLongestWaitMs);
  while (!playing->Finished && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
    QThread::msleep(5);
  }
  return !playing->Finished || playing->Error == CA_SUCCESS;
}

}  // namespace

TThemeSounds::TThemeSounds() : Context(std::make_unique<TContext>()) {
  if (ca_context_create(&Context->Sound) != CA_SUCCESS)
    Context->Sound = nullptr;
}

TThemeSounds::~TThemeSounds() {
  if (Context->Sound != nullptr)
    ca_context_destroy(Context->Sound);
}

void TThemeSounds::PlayCombat() {
  if (Context->Sound == nullptr || !PlayThemeSoundAndWait(Context->Sound))
    QApplication::beep();
}

void TThemeSounds::PlayStaminaFull() {
  // Played without waiting: the sound system ends it on its own.
  if (Context->Sound == nullptr ||
      ca_context_play(Context->Sound, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION,
                      "Stamina", nullptr) != CA_SUCCESS)
    QApplication::beep();
}

#else

struct TThemeSounds::TContext {};

TThemeSounds::TThemeSounds() = default;
TThemeSounds::~TThemeSounds() = default;

void TThemeSounds::PlayCombat() {
  QApplication::beep();
}

void TThemeSounds::PlayStaminaFull() {
  QApplication::beep();
}

#endif

}  // namespace kronvel
