#pragma once

// The map server program run to its end, for the tests of its commands
// (KRONVEL_MAPSERVER names the program).

#include <QProcess>
#include <QString>
#include <QStringList>

namespace kronvel::test {

// What a run gave: its status (-1: it did not end within a minute) and what
// it wrote.
struct TRun {
  int Status = -1;
  QString Out;
  QString Errors;
};

inline TRun RunServer(const QStringList& arguments) {
  QProcess process;
  process.start(KRONVEL_MAPSERVER, arguments);
  TRun run;
  if (!process.waitForFinished(60000))
    return run;
  run.Status = process.exitCode();
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Errors = QString::fromUtf8(process.readAllStandardError());
  return run;
}

}  // namespace kronvel::test
