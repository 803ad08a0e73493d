#pragma once

#include <memory>
#include <string>

#include "app/TMainFormLinks.h"

namespace kronvel {

class TAboutForm;
class TIniFile;
class TKeyChain;
class TLanguageWindows;
class TLogPassForm;
class TMainForm;
class TMainLoginHost;
class TMainNetWindow;
class TMainParamsHost;
class TNetObj;
class TParamsForm;
class TUserDialogs;
class TUserPrompts;

// The program's windows and what runs between them: the main window with
// its start-up, the nick and password dialog, the settings dialog, the about
// box and the map server client, linked to one another.
class TProgramWindows {
 public:
  // links: what the browser layer brings (the game link, the layout, the
  // image option, the favourites); the settings, the dialogs and the map
  // server links are filled here. dialogs null: on the screen.
  TProgramWindows(TIniFile& settings, TKeyChain& keys, TUserPrompts& prompts, TMainFormLinks links,
                  std::unique_ptr<TUserDialogs> dialogs = nullptr);
  ~TProgramWindows();

  // The main window's start-up (with the nick dialog unless switched off),
  // then the settings dialog and the about box, hidden.
  void Start();

  TMainForm& MainForm() { return *Form; }
  TNetObj& NetObj() { return *Net; }
  // Null before Start.
  TParamsForm* ParamsForm() { return Params.get(); }
  TAboutForm* AboutForm() { return About.get(); }
  // Null once the main window closed.
  TLogPassForm* LogPassForm() { return LogPass.get(); }

 private:
  void LinkDialogs(TMainFormLinks& links);
  void LinkMapServer(TMainFormLinks& links);

  TIniFile& Settings;
  TKeyChain& Keys;
  TUserPrompts& Prompts;
  std::function<void(bool external)> LayOut;
  std::unique_ptr<TLanguageWindows> LanguageWindows;
  std::unique_ptr<TMainForm> Form;
  std::unique_ptr<TMainNetWindow> NetWindow;
  std::unique_ptr<TNetObj> Net;
  std::unique_ptr<TMainParamsHost> ParamsHost;
  std::unique_ptr<TMainLoginHost> LoginHost;
  std::unique_ptr<TLogPassForm> LogPass;
  std::unique_ptr<TParamsForm> Params;
  std::unique_ptr<TAboutForm> About;
};

}  // namespace kronvel
