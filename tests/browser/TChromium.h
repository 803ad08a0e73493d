#pragma once

#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>
#include <memory>

namespace kronvel::test {

// Debian's Chromium, headless, with a debugging port on loopback chosen by
// the browser itself and a profile folder of its own, showing one page.
class TChromium {
 public:
  explicit TChromium(const QUrl& page);
  ~TChromium();

  bool Started() const { return Port != 0; }
  quint16 DebugPort() const { return Port; }
  QString Log() const { return Output; }
  void Stop();

 private:
  QTemporaryDir Profile;
  QProcess Browser;
  QString Output;
  quint16 Port = 0;
};

}  // namespace kronvel::test
