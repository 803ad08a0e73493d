#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "app/TPageEvents.h"
#include "settings/SettingsKeys.h"

namespace kronvel {

class TExternalBrowserLink;
class TEventSounds;
class TGameLink;
class TMainForm;
class TModeGameLink;
class TUserDialogs;

// The two layouts of the main window: the game in the embedded browser
// beside the map, or the map alone while the player plays in an external
// Chromium-family browser started with a debugging port. In the external
// layout the program follows that browser: every "game_ref" frame it loads
// is read into the map, a combat frame after a game frame sounds once, and
// the movement commands go to its "loc"/"no_combat" frame.
class TExternalMode : public QObject, public TExternalPages {
  Q_OBJECT

 public:
  struct TParts {
    // The embedded browser: its Busy stops a page update in both modes.
    TGameLink* Embedded = nullptr;
    // The first tab's browser opens the start page.
    std::function<void()> OpenStartPage;
  };

  // dialogs tell that no external browser was found, sounds play the
  // combat sound.
  TExternalMode(TMainForm& form, TIniFile& settings, TModeGameLink& commands,
                TExternalBrowserLink& external, TUserDialogs& dialogs, TEventSounds& sounds,
                TParts parts, QObject* parent = nullptr);
  ~TExternalMode() override;

  // Lays the window out for the external (true) or the embedded browser; a
  // stored Setups/IsSDI decides over the argument.
  void ApplyLayout(bool external);
  // Finds the external browser that shows the game and follows it; done
  // learns whether it did. Only loopback is ever asked.
  void AttachExternalBrowser(std::function<void(bool attached)> done);
  // The login command: in the external browser mode it attaches (and reads
  // the page shown) instead of logging in, and answers true; false: the
  // embedded login is to run.
  bool LoginCommand();
  // Reads Proxy into the proxy setting and sets the proxy when it is on.
  void ApplyProxySettings();

  // A frame of the external browser finished loading.
  void IEEventsDocumentComplete(const QString& windowName, const QString& url);

  // The browser mode, kept by the commands' game link.
  bool IsSDI() const override;
  // The page update on a snapshot taken in the external browser; then runs
  // after (when given).
  void ExternalPageUpdate(std::function<void()> after) override { PageUpdate(std::move(after)); }
  void SetIsSDI(bool isSDI);
  bool ExternalAttached() const { return Attached; }
  bool CombatSoundArmed() const { return SoundArmed; }
  // Setups/"DebugPort": the debugging port of the external browser.
  quint16 DebugPort() const;

 private:
  void AttachAndRead();
  // The page update on a snapshot taken in the external browser; then runs
  // after (when given).
  void PageUpdate(std::function<void()> after = {});

  TMainForm& Form;
  TIniFile& Settings;
  TModeGameLink& Commands;
  TExternalBrowserLink& External;
  TUserDialogs& Dialogs;
  TEventSounds& Sounds;
  TParts Parts;
  bool Attached = false;
  bool SoundArmed = false;
  quint64 AttachAttempts = 0;
};

}  // namespace kronvel
