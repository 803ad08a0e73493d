#pragma once

#include <QString>

namespace kronvel {

class TMainForm;

// The one way a game page reaches the map, whichever browser showed it: the
// page's snapshot is parsed, read by the core's page update into the main
// window's store and shown by the main window.
class TGamePageReader {
 public:
  // Where the snapshot was taken.
  struct TOrigin {
    // The external browser (true) or the embedded one.
    bool External = false;
    // External: the program follows that browser; otherwise its page is no
    // document.
    bool Attached = false;
    // External: the embedded browser is still loading, which stops the
    // update in both modes.
    bool EmbeddedBusy = false;
  };

  explicit TGamePageReader(TMainForm& form) : Form(form) {}

  // Reads one snapshot (empty: the page could not be read). An unreadable
  // page of the embedded browser is not read at all (false); one of the
  // external browser reads as no document.
  bool Read(const QString& snapshotJson, const TOrigin& origin);

 private:
  TMainForm& Form;
};

}  // namespace kronvel
