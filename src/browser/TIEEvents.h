#pragma once

#include <QHash>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWebSocket>
#include <functional>

#include "browser/DevToolsTargets.h"
#include "core/Result.h"

namespace kronvel {

// The events of the browser-event sink, by their dispatch ids.
enum class TIEDispatchId {
  StatusTextChange = 102,
  DownloadComplete = 104,
  CommandStateChange = 105,
  DownloadBegin = 106,
  ProgressChange = 108,
  PropertyChange = 112,
  TitleChange = 113,
  BeforeNavigate2 = 250,
  NewWindow2 = 251,
  NavigateComplete2 = 252,
  OnQuit = 253,
  OnVisible = 254,
  OnToolBar = 255,
  OnMenuBar = 256,
  OnStatusBar = 257,
  OnFullScreen = 258,
  DocumentComplete = 259,
  OnTheaterMode = 260,
};

// One frame of the followed page, as the protocol's frame tree names it.
struct TProtocolFrame {
  QString ParentId;
  QString Name;
  QString Url;
  bool Loading = false;
};

// The event sink of an external browser window: a Chromium-family browser's
// page target followed over its DevTools WebSocket on loopback. It turns the
// protocol's events into the browser events the program knows (frame loads
// with the frame's window name, navigations, title changes, the window going
// away), keeps the page's frame tree and the frames' script contexts, and
// carries the commands sent to the page. A handler that throws does not stop
// the sink; the window going away (or the browser with it) disconnects it.
// Whatever answers on the debugging port is held to a game page's sizes: a
// message or a frame tree past them drops the link, with the reason.
class TIEEvents : public QObject {
  Q_OBJECT

 public:
  using TReply = std::function<void(bool ok, const QJsonObject& result)>;

  // The most frames (and script contexts) one page may hold; the game page
  // has a handful.
  static constexpr qsizetype kMaxFrames = 10000;
  // The largest message, and the largest frame of one, the socket takes.
  static constexpr quint64 kMaxMessageBytes = 8 << 20;

  explicit TIEEvents(QObject* parent = nullptr);
  ~TIEEvents() override;

  // Follows target (reached on loopback at port); a target whose WebSocket
  // is not on loopback at that port is refused. Connected once the socket
  // is open and the frame tree read (SinkConnected).
  TStatus ConnectSink(const TDevToolsTarget& target, quint16 port);
  void DisconnectSink();

  bool Connected() const { return IsConnected; }
  // Why the sink last dropped the link by itself; empty when it has not
  // since the last ConnectSink.
  const QString& DropReason() const { return LastDropReason; }
  const TDevToolsTarget& WebObj() const { return Target; }

  // Sends a protocol command; reply (when given) gets the result, or false
  // with the error when the browser refused it or the sink went away.
  void Send(const QString& method, const QJsonObject& params = {}, TReply reply = {});

  const QMap<QString, TProtocolFrame>& Frames() const { return FrameTree; }
  QString TopFrameId() const { return TopFrame; }
  // The frame named name among the children of parentId; empty when none.
  QString ChildFrameNamed(const QString& parentId, const QString& name) const;
  // The id of the page's own script context of a frame; 0 when none.
  int DefaultContextOf(const QString& frameId) const { return DefaultContexts.value(frameId); }

  // One text message of the protocol as the browser sent it: a reply to a
  // command or an event. Anything else in it is dropped.
  void Receive(const QString& text);
  // Takes the page's frame tree as Page.getFrameTree answers it into the
  // frames known (events may have told of some already); false when it
  // broke the frame limit and the link was dropped.
  bool TakeFrameTree(const QJsonObject& result);

 signals:
  void SinkConnected();
  void DownloadBegin();
  void DownloadComplete();
  void TitleChange(const QString& text);
  void NewWindow2(const QString& url);
  void NavigateComplete2(const QString& windowName, const QString& url);
  void DocumentComplete(const QString& windowName, const QString& url);
  void OnQuit();
  // The sink dropped the link because the other side broke a limit (OnQuit
  // follows).
  void Dropped(const QString& reason);

 private:
  void HandleEvent(const QString& method, const QJsonObject& params);
  void HandleFrameEvent(const QString& method, const QJsonObject& params);
  // False when the tree broke a limit and the link was dropped.
  bool ReadFrameTree(const QJsonObject& tree, const QString& parentId);
  // The frame of the id, made when new; none past the frame limit (the
  // link is dropped then).
  TProtocolFrame* FrameEntry(const QString& frameId);
  void SetParent(const QString& frameId, TProtocolFrame& frame, const QString& parentId);
  // Removes the frame and every frame below it, each once.
  void RemoveFrame(const QString& frameId);
  void TakeContext(const QJsonObject& context);
  void SocketClosing();
  void Drop(const QString& reason);
  void AskTitle();
  void Fire(TIEDispatchId id, const std::function<void()>& raise);
  void Quit();
  void FailPending();

  QWebSocket Socket;
  TDevToolsTarget Target;
  bool IsConnected = false;
  bool Opening = false;
  int NextId = 1;
  QMap<int, TReply> Pending;
  QMap<QString, TProtocolFrame> FrameTree;
  // The ids of the frames whose ParentId is the key.
  QHash<QString, QSet<QString>> ChildrenOf;
  QMap<QString, int> DefaultContexts;
  QString TopFrame;
  QString Title;
  QString LastDropReason;
};

}  // namespace kronvel
