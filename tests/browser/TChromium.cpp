/*
 * Starts a headless Chromium on a page with remote debugging enabled and learns which port it
 * listens on. The browser chooses the port itself and announces it on its error output, which is
 * gathered while the constructor waits; the destructor ends the process.
 */
#include "TChromium.h"

#include <unistd.h>

#include <QRegularExpression>

#include "WaitFor.h"

namespace kronvel::test {

TChromium::TChromium(const QUrl& page) {
  QStringList arguments{"--headless",
                        "--remote-debugging-port=0",
                        "--remote-debugging-address=127.0.0.1",
                        "--user-data-dir=" + Profile.path(),
                        "--no-first-run",
                        "--no-default-browser-check",
                        "--disable-background-networking",
                        "--disable-component-update",
                        "--disable-sync",
                        "--disable-gpu"};
  // Chromium refuses to start as root while its sandbox is on.
  if (geteuid() == 0)
    arguments.append("--no-sandbox");
  arguments.append(page.toString());
  Browser.setProcessChannelMode(QProcess::SeparateChannels);
  QObject::connect(&Browser, &QProcess::readyReadStandardError,
                   [this] { Output += QString::fromUtf8(Browser.readAllStandardError()); });
  Browser.start(QStringLiteral("/usr/bin/chromium"), arguments);
  static const QRegularExpression listening(
      QStringLiteral("DevTools listening on ws://127\\.0\\.0\\.1:(\\d+)/"));
  // The whole output so far is searched each time, as the announcement may arrive in pieces. An
  // early exit of the browser ends the wait too.
  WaitFor([&] {
    const QRegularExpressionMatch match = listening.match(Output);
    if (match.hasMatch())
      Port = static_cast<quint16>(match.captured(1).toUInt());
    return Port != 0 || Browser.state() == QProcess::NotRunning;
  });
}

TChromium::~TChromium() {
  Stop();
}

// Harmless to repeat, as the destructor does after an explicit call. The browser gets ten seconds
// to close by itself before it is killed.
void TChromium::Stop() {
  if (Browser.state() == QProcess::NotRunning)
    return;
  Browser.terminate();
  if (!Browser.waitForFinished(10000)) {
    Browser.kill();
    Browser.waitForFinished(5000);
  }
}

}  // namespace kronvel::test
