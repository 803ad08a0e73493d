/*
 * Turns a snapshot's JSON into the input of the page update and passes it to the main window; the
 * two browsers differ in what an unreadable snapshot leads to.
 */
#include "app/TGamePageReader.h"

#include "app/TMainForm.h"
#include "pages/PageUpdate.h"
#include "pages/TPageSnapshot.h"

namespace kronvel {

bool TGamePageReader::Read(const QString& snapshotJson, const TOrigin& origin) {
  const TResult<TPageSnapshot> snapshot = snapshotJson.isEmpty()
                                              ? TResult<TPageSnapshot>(TError{"unread"})
                                              : ParsePageSnapshot(snapshotJson.toStdString());
  if (!snapshot && !origin.External)
    return false;
  TPageUpdateInput input;
  input.ExternalMode = origin.External;
  if (origin.External) {
    input.Busy = origin.EmbeddedBusy;
    // Points into the local snapshot, which therefore has to outlive the ReadGamePage call below.
    input.Document = origin.Attached && snapshot ? &snapshot->Document : nullptr;
  } else {
    // The early return above guarantees a parsed snapshot here.
    input = PageUpdateInputOf(*snapshot, false, {});
  }
  Form.ReadGamePage(input);
  return true;
}

}  // namespace kronvel
