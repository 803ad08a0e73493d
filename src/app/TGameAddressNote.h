#pragma once

#include <QLabel>

namespace kronvel {

class TIniFile;

// The settings dialog's word on the external browser mode: that mode finds
// the game's tab by the game address (Setups/URLDarnea), and an empty address
// names no tab. Shown while the stored address is empty, each time the page
// that holds it is shown.
class TGameAddressNote : public QLabel {
  Q_OBJECT

 public:
  // The note as designed, for a language file without its text.
  static const char* DesignedText();
  TGameAddressNote(const TIniFile& settings, QWidget* page);

  // Shows the note when the stored game address is empty, hides it otherwise.
  void Refresh();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  const TIniFile& Settings;
};

}  // namespace kronvel
