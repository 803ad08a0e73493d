#include "app/TMainWindowHosts.h"

#include "app/TMainForm.h"
#include "app/TMainFormParts.h"
#include "app/TRouteWalkDriver.h"
#include "app/TUserDialogs.h"
#include "browser/SetProxy.h"
#include "net/client/TNetObj.h"
#include "settings/ColorProfileStore.h"

namespace kronvel {

bool TMainNetWindow::Walking() const {
  return Form.RouteWalk().Walking();
}

void TMainNetWindow::ShowNetError(const QString& caption, const QString& text) {
  if (Walking()) {
    Form.Feedback().Note(text);
    return;
  }
  Prompts.Message(caption, text, TUserDialogs::diError);
}

bool TMainNetWindow::AskNetQuestion(const QString& caption, const QString& text) {
  if (Walking()) {
    Form.Feedback().Note(text.section(QChar(13), 0, 0));
    return true;
  }
  return Prompts.Question(caption, text, false) == TUserDialogs::daYes;
}

bool TMainParamsHost::IsSDI() const {
  return Program.IsSDI();
}

void TMainParamsHost::SetIsSDI(bool isSDI) {
  Program.SetIsSDI(isSDI);
}

void TMainParamsHost::ApplyLayout(bool isSDI) {
  Program.SetIsSDI(isSDI);
  Program.ApplyLayout(isSDI);
}

void TMainParamsHost::SetProxy(const std::string& proxy) {
  TellIfFailed(Prompts, kronvel::SetProxy(QString::fromStdString(proxy)));
}

void TMainParamsHost::DisconnectServer() {
  Net.DisconnectServer();
}

void TMainParamsHost::ConnectServer(const std::string& address, int port) {
  Net.ConnectServer(port, QString::fromStdString(address));
}

void TMainParamsHost::SetShareCells(bool share) {
  Net.ShareCells = share;
}

void TMainParamsHost::ApplyColorProfile() {
  Form.ActiveProfile() = CurrentColorProfile(Settings);
  Form.ApplyGridColours();
}

bool TMainLoginHost::IsSDI() const {
  return Program.IsSDI();
}

void TMainLoginHost::SetLoginValues(const std::string& nick, const std::string& password) {
  Form.SetLoginValues(nick, password);
}

void TMainLoginHost::SetLoginControlsEnabled(bool enabled) {
  Form.SetLoginControlsEnabled(enabled);
}

}  // namespace kronvel
