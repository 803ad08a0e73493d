#pragma once

#include <QWebEngineView>
#include <functional>

namespace kronvel {

// A browser of the tabs: a window the page asks for is made by the tabs,
// which open it as a new tab.
class TBrowserView : public QWebEngineView {
 public:
  using TWindowMaker = std::function<QWebEngineView*()>;

  explicit TBrowserView(QWidget* parent = nullptr) : QWebEngineView(parent) {}

  void SetWindowMaker(TWindowMaker maker) { WindowMaker = std::move(maker); }

 protected:
  QWebEngineView* createWindow(QWebEnginePage::WebWindowType) override {
    return WindowMaker ? WindowMaker() : nullptr;
  }

 private:
  TWindowMaker WindowMaker;
};

}  // namespace kronvel
