#pragma once

#include <QWebEnginePage>
#include <functional>

namespace kronvel {

// The game browser's page: hands the console messages of its frames to a
// listener (the load reports of the frame-load script travel that way).
class TGamePage : public QWebEnginePage {
 public:
  using TConsoleListener = std::function<bool(const QString& message)>;

  TGamePage(QWebEngineProfile* profile, QObject* parent) : QWebEnginePage(profile, parent) {}

  // The listener answers true for a message it has taken.
  void SetConsoleListener(TConsoleListener listener) { Listener = std::move(listener); }

 protected:
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int lineNumber, const QString& sourceId) override {
    if (Listener && Listener(message))
      return;
    QWebEnginePage::javaScriptConsoleMessage(level, message, lineNumber, sourceId);
  }

 private:
  TConsoleListener Listener;
};

}  // namespace kronvel
