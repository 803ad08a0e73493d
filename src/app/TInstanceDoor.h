#pragma once

#include <QByteArray>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kronvel {

// One program per settings file: the first start listens on a local socket
// named after its settings file, in a folder only the user may enter (the
// runtime folder $XDG_RUNTIME_DIR, else /tmp/kronvel-UID made private); a
// second start with the same settings hands its files to the first and ends,
// so two windows never write one data.ini. What arrives is checked: only the
// user's own processes are heard, and only a whole message within its
// bounds, read within a few seconds.
class TInstanceDoor : public QObject {
  Q_OBJECT
 public:
  // Nothing when no private folder can be had for the socket.
  static std::optional<QString> SocketPathFor(const std::string& settingsFile);

  // `answerMs`: how long a second start waits for the running program's
  // answer (one still starting answers once its window is up).
  explicit TInstanceDoor(QString socketPath, int answerMs = 30000, QObject* parent = nullptr);

  // Whether a running program took the files (and raises its window). A
  // program that is there but does not answer in time (still starting, or
  // stuck) is not replaced: two windows must not share one settings file.
  enum THandoff { hoNobodyRuns, hoTaken, hoNoAnswer };
  THandoff HandToRunning(const std::vector<std::string>& files) const;
  // Becomes the door of the running program; false when it cannot listen.
  bool Listen();

 signals:
  // A second start's files (absolute paths), possibly none: it wants the
  // window raised.
  void FilesArrived(const std::vector<std::string>& files);

 private:
  void Receive(class QLocalSocket* socket);

  QString SocketPath;
  int AnswerMs;
  QLocalServer Server;
};

}  // namespace kronvel
