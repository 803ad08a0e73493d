#include "app/TMainWindowHosts.h"

#include "app/TMainForm.h"
#include "app/TUserPrompts.h"
#include "browser/SetProxy.h"
#include "net/client/TNetObj.h"
#include "settings/ColorProfileStore.h"

namespace kronvel {

void TMainNetWindow::RepaintMapGrid() {
  Form.RepaintGrid();
}

void TMainNetWindow::ShowNetError(const QString& caption, const QString& text) {
  Prompts.Tell(QMessageBox::Critical, caption, text);
}

bool TMainNetWindow::AskNetQuestion(const QString& caption, const QString& text) {
  return Prompts.Ask(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No) ==
         QMessageBox::Yes;
}

bool TMainParamsHost::IsSDI() const {
  return Form.IsSDI();
}

void TMainParamsHost::SetIsSDI(bool isSDI) {
  Form.SetIsSDI(isSDI);
}

void TMainParamsHost::ApplyLayout(bool isSDI) {
  Form.SetIsSDI(isSDI);
  if (LayOut)
    LayOut(isSDI);
}

void TMainParamsHost::SetProxy(const std::string& proxy) {
  TellIfFailed(Prompts, kronvel::SetProxy(QString::fromStdString(proxy)));
}

void TMainParamsHost::DisconnectServer() {
  Net.NetPlayers.clear();
  Net.DisconnectServer();
  Form.RepaintGrid();
}

void TMainParamsHost::ConnectServer(const std::string& address, int port) {
  Net.ConnectServer(port, QString::fromStdString(address));
}

void TMainParamsHost::ApplyColorProfile() {
  Form.ActiveProfile() = CurrentColorProfile(Settings);
  Form.ApplyGridColours();
}

bool TMainLoginHost::IsSDI() const {
  return Form.IsSDI();
}

void TMainLoginHost::SetLoginValues(const std::string& nick, const std::string& password) {
  Form.SetLoginValues(nick, password);
}

void TMainLoginHost::SetLoginControlsEnabled(bool enabled) {
  Form.SetLoginControlsEnabled(enabled);
}

}  // namespace kronvel
