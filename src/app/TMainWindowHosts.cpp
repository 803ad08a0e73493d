/*
 * Connects the map server client, the settings dialog and the login dialog to the main window
 * through three small host classes. Each host holds references and passes a call on to the form,
 * the net object, the browser commands or the prompts. Logic of its own lies mainly in two places:
 * network messages change their route while a route is walked, and a switch to the external layout
 * first probes the browser's debugging port.
 */
#include "app/TMainWindowHosts.h"

#include <QDir>
#include <QGuiApplication>
#include <QHostAddress>
#include <QTcpSocket>

#include "app/QtLangText.h"
#include "app/TMainForm.h"
#include "app/TMainFormParts.h"
#include "app/TRouteCommands.h"
#include "app/TRouteWalkDriver.h"
#include "app/TUserDialogs.h"
#include "browser/DevToolsTargets.h"
#include "browser/SetProxy.h"
#include "net/MemberKeyStore.h"
#include "net/client/TNetObj.h"
#include "settings/ColorProfileStore.h"
#include "settings/SettingsKeys.h"

namespace kronvel {
namespace {

constexpr int kDebugPortProbeMs = 500;

// Whether something takes connections on the debugging port of loopback;
// a refused connection there answers at once.
bool DebugPortAnswers(quint16 port) {
  QTcpSocket socket;
  socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
  // Blocks the calling thread until the connection stands, fails or 500 ms have passed, so a
  // silent port delays the caller by half a second at most.
  const bool answers = socket.waitForConnected(kDebugPortProbeMs);
  socket.abort();
  return answers;
}

}  // namespace

bool TMainNetWindow::Walking() const {
  // Asked afresh at each message, so a walk that starts or ends between two messages changes where
  // the next one goes.
  return Form.Routes().RouteWalk().Walking();
}

void TMainNetWindow::ShowNetError(const QString& caption, const QString& text) {
  if (Walking()) {
    // The status line gets the text alone; the caption is dropped.
    Form.Feedback().Note(text);
    return;
  }
  Prompts.Message(caption, text, TUserDialogs::diError);
}

bool TMainNetWindow::AskNetQuestion(const QString& caption, const QString& text) {
  if (Walking()) {
    // Only the part before the first carriage return is noted: "Lost\rReconnect?" gives "Lost",
    // and a text without one is noted whole. Returning true then stands for the player's yes.
    Form.Feedback().Note(text.section(QChar(13), 0, 0));
    return true;
  }
  return Prompts.Question(caption, text, false) == TUserDialogs::daYes;
}

bool TMainNetWindow::AskCertificateTrust(const QString& caption, const QString& text) {
  return Prompts.Question(caption, text, false) == TUserDialogs::daYes;
}

bool TMainParamsHost::IsSDI() const {
  return Browser.IsSDI();
}

void TMainParamsHost::SetIsSDI(bool isSDI) {
  Browser.SetIsSDI(isSDI);
}

// The external layout with no browser on the debugging port would follow
// nothing: the user learns the port and how to start a browser on it first.
void TMainParamsHost::ApplyLayout(bool isSDI) {
  if (isSDI) {
    const int stored = ReadSetting(Settings, setting::DebugPort);
    // The range is checked before the cast, because quint16 would wrap: a stored 70000 would
    // become 4464. Any value outside 1 to 65535 gives the default port instead.
    const quint16 port =
        stored >= 1 && stored <= 65535 ? static_cast<quint16>(stored) : kDefaultDebugPort;
    if (!DebugPortAnswers(port)) {
      // The port fills both %1 places in one call, as arg replaces every occurrence of the lowest
      // marker; the folder then fills %2.
      const QString text =
          QString::fromStdString(
              LangTextOr("MainForm.NoDebugBrowser",
                         "На порту отладки %1 (127.0.0.1) нет браузера. Запустите его командой "
                         "«chromium --remote-debugging-port=%1 --user-data-dir=%2», откройте в "
                         "нём игру и нажмите F12."))
              .arg(port)
              .arg(QDir::homePath() + QStringLiteral("/.cache/kronvel-browser"));
      Prompts.Message(QGuiApplication::applicationDisplayName(), text, TUserDialogs::diInformation);
    }
  }
  // Reached with or without the message: a silent port informs the user but does not stop the
  // switch.
  Browser.SetIsSDI(isSDI);
  Browser.ApplyLayout(isSDI);
}

void TMainParamsHost::SetProxy(const std::string& proxy) {
  TellIfFailed(Prompts, kronvel::SetProxy(QString::fromStdString(proxy)));
}

void TMainParamsHost::DisconnectServer() {
  Net.DisconnectServer();
}

void TMainParamsHost::ConnectServer(const std::string& address, int port) {
  // The client takes the port first and the address second, the reverse of this method's order.
  Net.ConnectServer(port, QString::fromStdString(address));
}

void TMainParamsHost::SetUseTls(bool useTls) {
  Net.UseTls = useTls;
}

void TMainParamsHost::SetShareCells(bool share) {
  Net.ShareCells = share;
}

bool TMainParamsHost::HasMemberKey() const {
  return Net.MemberKey.has_value();
}

TStatus TMainParamsHost::SetMemberKey(const TMemberKey& key) {
  // The key is set in the client before it is stored, so a failed store is reported by the status
  // while the client already holds the key.
  Net.MemberKey = key;
  return StoreMemberKey(Settings, Keys, key);
}

void TMainParamsHost::ApplyColorProfile() {
  Form.ApplyColorProfile();
}

bool TMainLoginHost::IsSDI() const {
  return Browser.IsSDI();
}

void TMainLoginHost::SetLoginValues(const std::string& nick, const std::string& password) {
  Form.Login().SetLoginValues(nick, password);
}

void TMainLoginHost::SetLoginControlsEnabled(bool enabled) {
  Form.Login().SetLoginControlsEnabled(enabled);
}

}  // namespace kronvel
