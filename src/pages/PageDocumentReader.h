#pragma once

#include <optional>

#include "pages/PageReader.h"

namespace kronvel {

// How the two page readers differ in reading one document.
struct TDocumentReadMode {
  bool CollectDivisions = true;  // the divisions d0..d9 go to the grid list
  bool TrimMobText = true;       // the "plrs" text is trimmed before it is split
};

// The outcome of reading one document: whether it reached the
// neighbourhood table, or the error that ended it.
struct TDocumentRead {
  bool Read = false;
  std::optional<TPageError> Error;
};

// Reads the position table, the neighbourhood table, the divisions and the
// title image of a document.
TDocumentRead ReadGameDocument(TPageReading& reading, const TPageDocument& document,
                               const TDocumentReadMode& mode);

// The automation error of a document that could not be read, if it is one.
std::optional<TPageError> UnreadableDocument(const TPageDocument& document);

}  // namespace kronvel
