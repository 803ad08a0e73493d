#pragma once

#include <QString>

namespace kronvel {

// What the map server client asks of the main window. Message boxes are
// owned by it; the client only says what to show.
class TNetObjWindow {
 public:
  virtual ~TNetObjWindow() = default;

  // An error box: caption, text, OK.
  virtual void ShowNetError(const QString& caption, const QString& text) = 0;
  // A question box with Yes and No; true for Yes.
  virtual bool AskNetQuestion(const QString& caption, const QString& text) = 0;
  // Whether to trust a map server's certificate the program does not know
  // yet; true for Yes. Asked of the player himself, never answered for him.
  virtual bool AskCertificateTrust(const QString& caption, const QString& text) = 0;
};

}  // namespace kronvel
