#pragma once

class QUrl;

namespace kronvel {

// With --settings PATH the toolkit's settings and caches and the browser
// engine's files go to PATH's folder, like the program's own: the desktop
// locations they use ($XDG_CONFIG_HOME and the like) are set for this
// process. To run before the application object exists.
void KeepLibraryFilesBesideSettings(int argc, char** argv);

// Opens a document in the desktop's program for it. A program started for
// the user keeps the desktop's own locations, not those of this process.
// False when the desktop's opener (xdg-open) is not installed or did not
// start.
bool OpenWithDesktop(const QUrl& url);

}  // namespace kronvel
