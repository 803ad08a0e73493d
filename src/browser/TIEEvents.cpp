/*
 * Follows a browser page over its DevTools WebSocket and turns protocol messages into Qt signals.
 * ConnectSink opens the socket, but the sink counts as connected only once the frame tree has been
 * answered. Receive gives a message with an id to the reply waiting under that id and the others
 * to the event handlers, which update frames and script contexts before raising signals through
 * Fire. DisconnectSink clears this state and fails the replies still waiting.
 */
#include "browser/TIEEvents.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kronvel {

TIEEvents::TIEEvents(QObject* parent) : QObject(parent) {
  connect(&Socket, &QWebSocket::connected, this, [this] {
    // Events are switched on before the tree is asked for, so a frame change after the tree was
    // read is not missed. Send accepts these commands because Opening is already set.
    Send(QStringLiteral("Page.enable"));
    Send(QStringLiteral("Runtime.enable"));
    Send(QStringLiteral("Page.getFrameTree"), {}, [this](bool ok, const QJsonObject& result) {
      if (!ok) {
        // DisconnectSink also ends up here when it fails a waiting tree request. The nested call
        // finds the flags and Pending already cleared and does nothing more.
        DisconnectSink();
        return;
      }
      TakeFrameTree(result);
      IsConnected = true;
      Opening = false;
      AskTitle();
      emit SinkConnected();
    });
  });
  connect(&Socket, &QWebSocket::textMessageReceived, this, &TIEEvents::Receive);
  connect(&Socket, &QWebSocket::disconnected, this, [this] {
    // DisconnectSink clears both flags before it aborts the socket, so a disconnect asked for by
    // the program raises no OnQuit.
    if (IsConnected || Opening)
      Quit();
  });
}

TIEEvents::~TIEEvents() {
  DisconnectSink();
}

TStatus TIEEvents::ConnectSink(const TDevToolsTarget& target, quint16 port) {
  // The old connection is dropped before the new address is checked, so a refused target leaves
  // the sink disconnected.
  DisconnectSink();
  if (!IsLoopbackDebuggerUrl(target.WebSocketUrl, port))
    return TError{"The browser window's debugging address " +
                  target.WebSocketUrl.toString().toStdString() +
                  " is not on this computer's loopback at the debugging port; it is not used."};
  Target = target;
  Opening = true;
  Socket.open(target.WebSocketUrl);
  return TStatus::Success();
}

void TIEEvents::DisconnectSink() {
  const bool wasOpen = IsConnected || Opening;
  IsConnected = false;
  Opening = false;
  FrameTree.clear();
  DefaultContexts.clear();
  TopFrame.clear();
  Title.clear();
  if (wasOpen)
    Socket.abort();
  // Replies run last, when the state is already cleared: a Send made from one of them fails at
  // once instead of joining the old connection.
  FailPending();
}

void TIEEvents::FailPending() {
  // The map is emptied before the replies run, since a reply may call Send or DisconnectSink and
  // must not change the map being walked.
  const QMap<int, TReply> pending = std::exchange(Pending, {});
  for (const TReply& reply : pending) {
    if (reply)
      reply(false, {});
  }
}

void TIEEvents::Send(const QString& method, const QJsonObject& params, TReply reply) {
  // Without a connection the reply is called before Send returns, so a caller must be ready for it
  // at that point.
  if (!IsConnected && !Opening) {
    if (reply)
      reply(false, {});
    return;
  }
  const int id = NextId++;
  if (reply)
    Pending.insert(id, std::move(reply));
  const QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
  Socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void TIEEvents::Receive(const QString& text) {
  // Text that is not a JSON object becomes an empty object, whose empty method matches no event.
  const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
  if (message.contains(u"id")) {
    // Taking the entry out first lets a reply run once only and send further commands. An unknown
    // id, or a command sent without a reply, yields an empty function.
    const TReply reply = Pending.take(message.value(u"id").toInt());
    if (reply)
      reply(!message.contains(u"error"), message.value(u"result").toObject());
    return;
  }
  HandleEvent(message.value(u"method").toString(), message.value(u"params").toObject());
}

void TIEEvents::Fire(TIEDispatchId id, const std::function<void()>& raise) {
  try {
    raise();
  } catch (...) {
    // A handler's failure is its own; the sink goes on with the next event.
  }
  // Disconnecting after the handlers lets them still read the frames and contexts; it happens even
  // if one of them threw.
  if (id == TIEDispatchId::OnQuit)
    DisconnectSink();
}

void TIEEvents::Quit() {
  Fire(TIEDispatchId::OnQuit, [this] { emit OnQuit(); });
}

void TIEEvents::HandleEvent(const QString& method, const QJsonObject& params) {
  if (method.startsWith(u"Page.frame")) {
    HandleFrameEvent(method, params);
  } else if (method == u"Runtime.executionContextCreated") {
    const QJsonObject context = params.value(u"context").toObject();
    const QJsonObject aux = context.value(u"auxData").toObject();
    // A frame may have further contexts for isolated worlds; only the page's own one is kept, and
    // a newer one replaces it.
    if (aux.value(u"isDefault").toBool())
      DefaultContexts.insert(aux.value(u"frameId").toString(), context.value(u"id").toInt());
  } else if (method == u"Runtime.executionContextDestroyed") {
    const int id = params.value(u"executionContextId").toInt();
    // The event names the context, while the map is keyed by frame, so the values are searched. A
    // late event for a context already replaced matches nothing and leaves the new one alone.
    for (auto it = DefaultContexts.begin(); it != DefaultContexts.end();)
      it = it.value() == id ? DefaultContexts.erase(it) : std::next(it);
  } else if (method == u"Runtime.executionContextsCleared") {
    DefaultContexts.clear();
  } else if (method == u"Page.windowOpen") {
    const QString url = params.value(u"url").toString();
    Fire(TIEDispatchId::NewWindow2, [this, url] { emit NewWindow2(url); });
  } else if (method == u"Inspector.detached" || method == u"Target.targetDestroyed") {
    Quit();
  }
}

void TIEEvents::HandleFrameEvent(const QString& method, const QJsonObject& params) {
  // Page.frameNavigated carries its id inside the frame object, which is why it is let past the
  // empty-id check.
  const QString frameId = params.value(u"frameId").toString();
  // A frame is known by its id: an event of a frame without one is dropped.
  if (frameId.isEmpty() && method != u"Page.frameNavigated")
    return;
  if (method == u"Page.frameAttached") {
    FrameTree[frameId].ParentId = params.value(u"parentFrameId").toString();
  } else if (method == u"Page.frameDetached") {
    RemoveFrame(frameId);
  } else if (method == u"Page.frameNavigated") {
    const QJsonObject frame = params.value(u"frame").toObject();
    const QString id = frame.value(u"id").toString();
    if (id.isEmpty())
      return;
    TProtocolFrame& entry = FrameTree[id];
    entry.ParentId = frame.value(u"parentId").toString();
    entry.Name = frame.value(u"name").toString();
    // The protocol sends the fragment apart from the address: "page.html" and "#top" are joined to
    // "page.html#top".
    entry.Url = frame.value(u"url").toString() + frame.value(u"urlFragment").toString();
    if (entry.ParentId.isEmpty())
      TopFrame = id;
    // Copies, because a handler may disconnect the sink, which clears FrameTree and would leave
    // entry dangling.
    const QString name = entry.Name;
    const QString url = entry.Url;
    Fire(TIEDispatchId::NavigateComplete2,
         [this, name, url] { emit NavigateComplete2(name, url); });
  } else if (method == u"Page.frameStartedLoading") {
    FrameTree[frameId].Loading = true;
    if (frameId == TopFrame)
      Fire(TIEDispatchId::DownloadBegin, [this] { emit DownloadBegin(); });
  } else if (method == u"Page.frameStoppedLoading") {
    // Checked first because operator[] would bring a frame already removed back as an empty entry.
    if (!FrameTree.contains(frameId))
      return;
    TProtocolFrame& entry = FrameTree[frameId];
    entry.Loading = false;
    const QString name = entry.Name;
    const QString url = entry.Url;
    Fire(TIEDispatchId::DocumentComplete, [this, name, url] { emit DocumentComplete(name, url); });
    // If a DocumentComplete handler disconnected the sink, TopFrame is now empty and cannot equal
    // frameId, so nothing more is raised.
    if (frameId == TopFrame) {
      Fire(TIEDispatchId::DownloadComplete, [this] { emit DownloadComplete(); });
      AskTitle();
    }
  }
}

void TIEEvents::TakeFrameTree(const QJsonObject& result) {
  ReadFrameTree(result.value(u"frameTree").toObject(), QString());
}

void TIEEvents::ReadFrameTree(const QJsonObject& tree, const QString& parentId) {
  const QJsonObject frame = tree.value(u"frame").toObject();
  const QString id = frame.value(u"id").toString();
  if (id.isEmpty())
    return;  // nor can the frames below it be placed
  // An entry already made by an event is updated in place and keeps its Loading flag.
  TProtocolFrame& entry = FrameTree[id];
  entry.ParentId = parentId;
  entry.Name = frame.value(u"name").toString();
  entry.Url = frame.value(u"url").toString() + frame.value(u"urlFragment").toString();
  if (parentId.isEmpty())
    TopFrame = id;
  for (const QJsonValue& child : tree.value(u"childFrames").toArray())
    ReadFrameTree(child.toObject(), id);
}

void TIEEvents::RemoveFrame(const QString& frameId) {
  // The children are gathered before anything is removed, as removal would upset the walk. The
  // frame itself goes before its children, so even parent ids that form a loop come to an end.
  QStringList children;
  for (auto it = FrameTree.cbegin(); it != FrameTree.cend(); ++it) {
    if (it.value().ParentId == frameId)
      children.append(it.key());
  }
  FrameTree.remove(frameId);
  DefaultContexts.remove(frameId);
  for (const QString& child : children)
    RemoveFrame(child);
}

QString TIEEvents::ChildFrameNamed(const QString& parentId, const QString& name) const {
  for (auto it = FrameTree.cbegin(); it != FrameTree.cend(); ++it) {
    // The top frame has an empty ParentId, so an empty parentId has to be ruled out or it could
    // match that frame.
    if (!parentId.isEmpty() && it.value().ParentId == parentId && it.value().Name == name)
      return it.key();
  }
  return {};
}

void TIEEvents::AskTitle() {
  Send(QStringLiteral("Target.getTargetInfo"), {}, [this](bool ok, const QJsonObject& result) {
    const QString title = result.value(u"targetInfo").toObject().value(u"title").toString();
    // TitleChange is raised only for a title that differs from the last one, so asking again after
    // a load is harmless.
    if (!ok || title == Title)
      return;
    Title = title;
    Fire(TIEDispatchId::TitleChange, [this, title] { emit TitleChange(title); });
  });
}

}  // namespace kronvel
