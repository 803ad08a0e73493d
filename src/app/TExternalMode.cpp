#include "app/TExternalMode.h"

#include <QGuiApplication>
#include <QPointer>

#include "app/QtLangText.h"
#include "app/TEventSounds.h"
#include "app/TGamePageReader.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "app/TRouteCommands.h"
#include "app/TStatusFeedback.h"
#include "app/TUserDialogs.h"
#include "browser/DevToolsTargets.h"
#include "browser/SetProxy.h"
#include "browser/TExternalBrowserLink.h"

namespace kronvel {

TExternalMode::TExternalMode(TMainForm& form, TIniFile& settings, TModeGameLink& commands,
                             TExternalBrowserLink& external, TUserDialogs& dialogs,
                             TEventSounds& sounds, TParts parts, QObject* parent)
    : QObject(parent),
      Form(form),
      Settings(settings),
      Commands(commands),
      External(external),
      Dialogs(dialogs),
      Sounds(sounds),
      Parts(std::move(parts)) {
  connect(&External.Events(), &TIEEvents::DocumentComplete, this,
          &TExternalMode::IEEventsDocumentComplete);
  // The link left a browser window that broke a limit (too many frames, a
  // message too large): the player learns why it no longer follows.
  connect(&External.Events(), &TIEEvents::Dropped, this,
          [this](const QString& reason) { Form.Feedback().ExternalLinkDropped(reason); });
}

TExternalMode::~TExternalMode() {
  // An attach under way learns it is called off: none of its answers is for
  // this mode any more.
  ++AttachAttempts;
  External.Detach();
}

bool TExternalMode::IsSDI() const {
  return Commands.ExternalOn();
}

void TExternalMode::SetIsSDI(bool isSDI) {
  Commands.SetExternal(isSDI);
}

quint16 TExternalMode::DebugPort() const {
  const int port = ReadSetting(Settings, setting::DebugPort);
  // Checked before the cast, which would otherwise wrap: 70000 would turn into port 4464 instead
  // of the default.
  return port >= 1 && port <= 65535 ? static_cast<quint16>(port) : kDefaultDebugPort;
}

void TExternalMode::ApplyLayout(bool external) {
  const bool on = Settings.ValueExists(setting::IsSDI.Section, setting::IsSDI.Name)
                      ? ReadSetting(Settings, setting::IsSDI)
                      : external;
  Commands.SetExternal(on);
  Form.ApplyBrowserLayout(on);
  if (on) {
    AttachAndRead();
    return;
  }
  // An attach still waiting for its answer now holds an old number, so its callback returns
  // without setting Attached or showing a message.
  ++AttachAttempts;
  External.Detach();
  Attached = false;
  for (int time = 0; time < 2; ++time) {
    ApplyProxySettings();
    if (Parts.OpenStartPage)
      Parts.OpenStartPage();
  }
}

void TExternalMode::ApplyProxySettings() {
  if (!Settings.SectionExists(kProxySection) || !ReadSetting(Settings, setting::UseProxy))
    return;  // a proxy set before stays in force
  const std::string proxy = ReadSetting(Settings, setting::ProxyAddress) + ":" +
                            ReadSetting(Settings, setting::ProxyPort);
  (void)SetProxy(QString::fromStdString(proxy));  // a refused text leaves the proxy as it was
}

void TExternalMode::AttachExternalBrowser(std::function<void(bool attached)> done) {
  // Read at each attach, so a changed address counts from the next attempt on.
  const QString address = QString::fromStdString(ReadSetting(Settings, setting::URLDarnea));
  External.AttachExternalBrowser(DebugPort(), address,
                                 [done](const TStatus& status) { done(status.Ok()); });
}

void TExternalMode::AttachAndRead() {
  QPointer<TExternalMode> self(this);
  const quint64 attempt = ++AttachAttempts;
  AttachExternalBrowser([self, attempt](bool attached) {
    if (self.isNull() || attempt != self->AttachAttempts)
      return;  // a later attach or layout took its place
    if (!self->Commands.ExternalOn()) {
      // The embedded layout came back while the browser was being asked.
      self->External.Detach();
      return;
    }
    if (!attached) {
      self->Dialogs.Message(QGuiApplication::applicationDisplayName(), LangQ("str19"),
                            TUserDialogs::diPlain);
      return;
    }
    self->Attached = true;
    self->PageUpdate();
  });
}

bool TExternalMode::LoginCommand() {
  if (!Commands.ExternalOn())
    return false;
  AttachAndRead();
  return true;
}

void TExternalMode::IEEventsDocumentComplete(const QString& windowName, const QString&) {
  if (windowName == QLatin1String("combat_ref")) {
    Form.Routes().CombatFrameCompleted();
    if (!SoundArmed)
      return;
    SoundArmed = false;  // before playing: frames loaded meanwhile do not sound again
    Sounds.PlayCombat();
  } else if (windowName == QLatin1String("game_ref")) {
    SoundArmed = true;
    QPointer<TExternalMode> self(this);
    PageUpdate([self] {
      if (!self.isNull())
        self->Form.ShowKnownPercent();
    });
  }
}

// The result of Read is not looked at, so after runs even when the snapshot was empty or
// unreadable; it is dropped only when this object no longer exists.
void TExternalMode::PageUpdate(std::function<void()> after) {
  QPointer<TExternalMode> self(this);
  External.TakeSnapshot([self, after](const QString& json) {
    if (self.isNull())
      return;
    const TExternalMode& mode = *self;
    TGamePageReader::TOrigin origin;
    origin.External = true;
    origin.Attached = mode.Attached;
    origin.EmbeddedBusy = mode.Parts.Embedded != nullptr && mode.Parts.Embedded->Busy();
    TGamePageReader(mode.Form).Read(json, origin);
    if (after)
      after();
  });
}

}  // namespace kronvel
