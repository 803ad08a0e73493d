#include "app/TExternalMode.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <algorithm>

#include "app/QtLangText.h"
#include "app/TControlPanel.h"
#include "app/TEventSounds.h"
#include "app/TMainForm.h"
#include "app/TModeGameLink.h"
#include "browser/DevToolsTargets.h"
#include "browser/SetProxy.h"
#include "browser/TExternalBrowserLink.h"
#include "pages/PageUpdate.h"
#include "pages/TPageSnapshot.h"
#include "view/TMapGrid.h"

namespace kronvel {

namespace {

// The map-only window: 32 grid columns and room for the rulers and frame.
constexpr int kExternalColumns = 32;
constexpr int kExternalExtraPixels = 30;

// Gives the panels of a splitter the sizes kept when every panel had room;
// otherwise (kept before the window was laid out, or a panel pushed shut)
// the panels get shares in the proportions given, so that all are seen.
void RestoreSizes(QSplitter* splitter, const QList<int>& kept, const QList<int>& shares) {
  if (splitter == nullptr)
    return;
  const bool allSeen =
      !kept.isEmpty() && std::all_of(kept.begin(), kept.end(), [](int size) { return size > 0; });
  splitter->setSizes(allSeen ? kept : shares);
}

}  // namespace

TExternalMode::TExternalMode(TMainForm& form, TIniFile& settings, TModeGameLink& commands,
                             TExternalBrowserLink& external, TParts parts, QObject* parent)
    : QObject(parent),
      Form(form),
      Settings(settings),
      Commands(commands),
      External(external),
      Parts(std::move(parts)) {
  connect(&External.Events(), &TIEEvents::DocumentComplete, this,
          &TExternalMode::IEEventsDocumentComplete);
}

TExternalMode::~TExternalMode() {
  External.Detach();
}

quint16 TExternalMode::DebugPort() const {
  const int port = ReadSetting(Settings, setting::DebugPort);
  return port >= 1 && port <= 65535 ? static_cast<quint16>(port) : kDefaultDebugPort;
}

void TExternalMode::ApplyLayout(bool external) {
  ExternalOn = Settings.ValueExists(setting::IsSDI.Section, setting::IsSDI.Name)
                   ? ReadSetting(Settings, setting::IsSDI)
                   : external;
  Commands.SetExternal(ExternalOn);
  if (ExternalOn)
    ApplyExternalLayout();
  else
    ApplyEmbeddedLayout();
}

void TExternalMode::ApplyExternalLayout() {
  auto* config = Form.findChild<QSplitter*>(QStringLiteral("ConfigSplitter"));
  auto* map = Form.findChild<QSplitter*>(QStringLiteral("MapSplitter"));
  if (!InExternalLayout) {
    EmbeddedWidth = Form.width();
    ConfigSizes = config != nullptr ? config->sizes() : QList<int>();
    MapSizes = map != nullptr ? map->sizes() : QList<int>();
  }
  InExternalLayout = true;
  Form.SetBrowserPanelShown(false);
  const int width = Form.Grid().CellSize() * kExternalColumns + kExternalExtraPixels;
  // The map takes the whole width; the settings pages stay behind their
  // splitter, which can still be dragged open.
  if (config != nullptr)
    config->setSizes({0, width});
  Form.resize(width, Form.height());
  AttachAndRead();
}

void TExternalMode::ApplyEmbeddedLayout() {
  ++AttachAttempts;
  External.Detach();
  Form.SetBrowserPanelShown(true);
  if (InExternalLayout) {
    // The window gets back the width and the panels it had beside the game.
    Form.resize(EmbeddedWidth, Form.height());
    auto* config = Form.findChild<QSplitter*>(QStringLiteral("ConfigSplitter"));
    const int pages = config != nullptr ? config->widget(0)->sizeHint().width() : 0;
    RestoreSizes(config, ConfigSizes, {pages, std::max(1, EmbeddedWidth - pages)});
    RestoreSizes(Form.findChild<QSplitter*>(QStringLiteral("MapSplitter")), MapSizes, {1, 1});
  }
  InExternalLayout = false;
  if (Form.windowFlags().testFlag(Qt::WindowStaysOnTopHint)) {
    const bool shown = Form.isVisible();
    Form.setWindowFlag(Qt::WindowStaysOnTopHint, false);
    if (shown)
      Form.show();
  }
  Form.Menus().LoginItem->setEnabled(true);
  Form.Controls().LogButton->setEnabled(true);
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
    if (!self->ExternalOn) {
      // The embedded layout came back while the browser was being asked.
      self->External.Detach();
      return;
    }
    if (!attached) {
      self->Form.UserDialogs().Message(QGuiApplication::applicationDisplayName(), LangQ("str19"),
                                       TUserDialogs::diPlain);
      return;
    }
    self->Attached = true;
    self->PageUpdate();
  });
}

bool TExternalMode::LoginCommand() {
  if (!ExternalOn)
    return false;
  AttachAndRead();
  return true;
}

void TExternalMode::IEEventsDocumentComplete(const QString& windowName, const QString&) {
  if (windowName == QLatin1String("combat_ref")) {
    if (!SoundArmed)
      return;
    SoundArmed = false;  // before playing: frames loaded meanwhile do not sound again
    Form.EventSounds().PlayCombat();
  } else if (windowName == QLatin1String("game_ref")) {
    SoundArmed = true;
    QPointer<TExternalMode> self(this);
    PageUpdate([self] {
      if (!self.isNull())
        self->Form.ShowKnownPercent();
    });
  }
}

void TExternalMode::PageUpdate(std::function<void()> after) {
  QPointer<TExternalMode> self(this);
  External.TakeSnapshot([self, after](const QString& json) {
    if (self.isNull())
      return;
    TExternalMode& mode = *self;
    // An external page that could not be read is no document: nothing is read.
    TResult<TPageSnapshot> snapshot = json.isEmpty() ? TResult<TPageSnapshot>(TError{"unread"})
                                                     : ParsePageSnapshot(json.toStdString());
    TPageUpdateInput input;
    input.ExternalMode = true;
    input.Document = mode.Attached && snapshot ? &snapshot->Document : nullptr;
    input.Busy = mode.Parts.Embedded != nullptr && mode.Parts.Embedded->Busy();
    input.Grid = mode.Form.Grid().View();
    const TMapModel::TBatch onePicture(mode.Form.Maps());
    mode.Form.ApplyPageUpdate(kronvel::PageUpdate(mode.Form.Maps(), mode.Form.PageState(), input));
    if (after)
      after();
  });
}

}  // namespace kronvel
