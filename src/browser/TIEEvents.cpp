/*
 * Follows one browser page over a DevTools WebSocket and turns its messages into signals. Receive
 * hands each reply to the callback stored under its id in Pending and passes other messages to
 * HandleEvent, which updates the frame tree and script contexts before raising signals. Opening
 * holds from ConnectSink until the frame tree is read, then IsConnected takes over; with neither
 * set, nothing is sent. Quit and Drop raise OnQuit first and clear the state afterwards, while a
 * direct DisconnectSink raises no OnQuit.
 */
#include "browser/TIEEvents.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace kronvel {

TIEEvents::TIEEvents(QObject* parent) : QObject(parent) {
  // Past these limits the socket closes itself with CloseCodeTooMuchData, which SocketClosing
  // turns into a drop with a reason.
  Socket.setMaxAllowedIncomingMessageSize(kMaxMessageBytes);
  Socket.setMaxAllowedIncomingFrameSize(kMaxMessageBytes);
  connect(&Socket, &QWebSocket::connected, this, [this] {
    // Events are switched on before the tree is asked for, so a frame attached in between is not
    // missed; the tree is then merged into what the events told.
    Send(QStringLiteral("Page.enable"));
    Send(QStringLiteral("Runtime.enable"));
    Send(QStringLiteral("Page.getFrameTree"), {}, [this](bool ok, const QJsonObject& result) {
      if (!ok) {
        // A refusal while the link is being made; none when it went away.
        if (Opening)
          Drop(QStringLiteral("The browser window refused to give its frame tree."));
        return;
      }
      if (!TakeFrameTree(result))
        return;  // the link is dropped
      IsConnected = true;
      Opening = false;
      AskTitle();
      // Raised last, when Connected() already answers true, so a handler may send commands or
      // disconnect.
      emit SinkConnected();
    });
  });
  // Messages the socket still delivers after the link was dropped are not
  // taken.
  connect(&Socket, &QWebSocket::textMessageReceived, this, [this](const QString& text) {
    if (IsConnected || Opening)
      Receive(text);
  });
  connect(&Socket, &QWebSocket::aboutToClose, this, &TIEEvents::SocketClosing);
  connect(&Socket, &QWebSocket::disconnected, this, [this] {
    if (IsConnected || Opening)
      Quit();
  });
}

TIEEvents::~TIEEvents() {
  // Commands still waiting get their refusal here, while the members are still alive.
  DisconnectSink();
}

// Any former link ends first, so a refused target also leaves the sink disconnected. Success means
// that the socket has begun to open, not that the page is followed.
TStatus TIEEvents::ConnectSink(const TDevToolsTarget& target, quint16 port) {
  DisconnectSink();
  if (!IsLoopbackDebuggerUrl(target.WebSocketUrl, port))
    return TError{"The browser window's debugging address " +
                  target.WebSocketUrl.toString().toStdString() +
                  " is not on this computer's loopback at the debugging port; it is not used."};
  Target = target;
  LastDropReason.clear();
  // Set before the socket opens: Send refuses commands without it, and a failure to connect would
  // raise no OnQuit.
  Opening = true;
  Socket.open(target.WebSocketUrl);
  return TStatus::Success();
}

void TIEEvents::DisconnectSink() {
  // The flags go down before abort(), whose closing signals would otherwise be taken for the
  // window going away and raise OnQuit.
  const bool wasOpen = IsConnected || Opening;
  IsConnected = false;
  Opening = false;
  FrameTree.clear();
  ChildrenOf.clear();
  DefaultContexts.clear();
  TopFrame.clear();
  Title.clear();
  if (wasOpen)
    Socket.abort();
  // Comes last, so a callback that sends again finds the sink disconnected and is refused at once
  // instead of being stored.
  FailPending();
}

void TIEEvents::FailPending() {
  // The map is emptied before the callbacks run, so whatever they add to Pending does not disturb
  // this loop.
  const QMap<int, TReply> pending = std::exchange(Pending, {});
  for (const TReply& reply : pending) {
    if (reply)
      reply(false, {});
  }
}

void TIEEvents::Send(const QString& method, const QJsonObject& params, TReply reply) {
  if (!IsConnected && !Opening) {
    if (reply)
      reply(false, {});
    return;
  }
  // Ids run on across links, so an answer can't be matched to a command of an earlier one.
  // Starting from 1, the three opening commands take 1, 2 and 3, and only the third is stored in
  // Pending.
  const int id = NextId++;
  if (reply)
    Pending.insert(id, std::move(reply));
  const QJsonObject message{{"id", id}, {"method", method}, {"params", params}};
  Socket.sendTextMessage(QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void TIEEvents::Receive(const QString& text) {
  // Text that is not a JSON object becomes an empty object, which has no id and a method that
  // matches no event.
  const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
  if (message.contains(u"id")) {
    // Taken out before the call, so a repeated answer finds nothing. An unknown id gives an empty
    // function, and an id that is no number reads as 0, which is never handed out.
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
  // The state is cleared only after the handlers have run, so they can still read the frames, and
  // it is cleared even if one of them threw.
  if (id == TIEDispatchId::OnQuit)
    DisconnectSink();
}

void TIEEvents::Quit() {
  Fire(TIEDispatchId::OnQuit, [this] { emit OnQuit(); });
}

void TIEEvents::Drop(const QString& reason) {
  // Stored before any signal, because OnQuit handlers read it through DropReason().
  LastDropReason = reason;
  try {
    emit Dropped(reason);
  } catch (...) {
    // As for every event: the link is dropped all the same.
  }
  Quit();
}

void TIEEvents::SocketClosing() {
  if (!IsConnected && !Opening)
    return;
  // The socket closes itself on a message past its limits; the link goes at
  // once, without waiting for the other side to agree.
  if (Socket.closeCode() == QWebSocketProtocol::CloseCodeTooMuchData)
    return Drop(QStringLiteral("The browser window sent a message larger than %1 bytes: "
                               "the link is dropped.")
                    .arg(kMaxMessageBytes));
  // A normal close is left to the disconnected signal, which raises OnQuit without a reason.
  if (Socket.closeCode() != QWebSocketProtocol::CloseCodeNormal)
    Drop(QStringLiteral("The browser window's debugging connection broke: %1")
             .arg(Socket.closeReason()));
}

void TIEEvents::HandleEvent(const QString& method, const QJsonObject& params) {
  if (method.startsWith(u"Page.frame")) {
    HandleFrameEvent(method, params);
  } else if (method == u"Runtime.executionContextCreated") {
    TakeContext(params.value(u"context").toObject());
  } else if (method == u"Runtime.executionContextDestroyed") {
    const int id = params.value(u"executionContextId").toInt();
    // The event names the context, but the map is keyed by frame, so the entry is searched for by
    // value.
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

void TIEEvents::TakeContext(const QJsonObject& context) {
  const QJsonObject aux = context.value(u"auxData").toObject();
  // Isolated worlds, such as the one made for a snapshot, are not default contexts; storing them
  // would send page scripts to the wrong world.
  if (!aux.value(u"isDefault").toBool())
    return;
  const QString frameId = aux.value(u"frameId").toString();
  // A full table still takes a new context for a frame it knows; only a frame beyond the 10000
  // drops the link.
  if (DefaultContexts.size() >= kMaxFrames && !DefaultContexts.contains(frameId))
    return Drop(QStringLiteral("The browser window told of more than %1 script contexts: "
                               "no game page has so many, the link is dropped.")
                    .arg(kMaxFrames));
  DefaultContexts.insert(frameId, context.value(u"id").toInt());
}

// After a null return the link is already dropped and the tree cleared, so callers must stop at
// once. The pointer should not be used after a signal, since a handler may disconnect and clear
// the tree.
TProtocolFrame* TIEEvents::FrameEntry(const QString& frameId) {
  const auto found = FrameTree.find(frameId);
  if (found != FrameTree.end())
    return &found.value();
  if (FrameTree.size() >= kMaxFrames) {
    Drop(QStringLiteral("The browser window told of more than %1 frames: "
                        "no game page has so many, the link is dropped.")
             .arg(kMaxFrames));
    return nullptr;
  }
  return &FrameTree[frameId];
}

// Keeps ParentId and ChildrenOf in step, so ParentId should be changed only here. An empty
// parentId just unlinks the frame from its former parent.
void TIEEvents::SetParent(const QString& frameId, TProtocolFrame& frame, const QString& parentId) {
  if (frame.ParentId == parentId)
    return;
  if (!frame.ParentId.isEmpty()) {
    const auto siblings = ChildrenOf.find(frame.ParentId);
    if (siblings != ChildrenOf.end()) {
      siblings->remove(frameId);
      if (siblings->isEmpty())
        ChildrenOf.erase(siblings);
    }
  }
  frame.ParentId = parentId;
  if (!parentId.isEmpty())
    ChildrenOf[parentId].insert(frameId);
}

void TIEEvents::HandleFrameEvent(const QString& method, const QJsonObject& params) {
  // Page.frameNavigated carries the id inside its frame object, so this is empty for it and the
  // check below lets it through.
  const QString frameId = params.value(u"frameId").toString();
  // A frame is known by its id: an event of a frame without one is dropped.
  if (frameId.isEmpty() && method != u"Page.frameNavigated")
    return;
  if (method == u"Page.frameAttached") {
    if (TProtocolFrame* entry = FrameEntry(frameId))
      SetParent(frameId, *entry, params.value(u"parentFrameId").toString());
  } else if (method == u"Page.frameDetached") {
    RemoveFrame(frameId);
  } else if (method == u"Page.frameNavigated") {
    const QJsonObject frame = params.value(u"frame").toObject();
    const QString id = frame.value(u"id").toString();
    if (id.isEmpty())
      return;
    TProtocolFrame* entry = FrameEntry(id);
    if (entry == nullptr)
      return;
    SetParent(id, *entry, frame.value(u"parentId").toString());
    entry->Name = frame.value(u"name").toString();
    // The protocol gives the address without its fragment and the fragment with its "#", so
    // joining them restores the full address.
    entry->Url = frame.value(u"url").toString() + frame.value(u"urlFragment").toString();
    // A frame without a parent is the top one; its id is taken anew at each navigation because it
    // may change.
    if (entry->ParentId.isEmpty())
      TopFrame = id;
    // Copies, because a handler that disconnects the sink destroys the entry.
    const QString name = entry->Name;
    const QString url = entry->Url;
    Fire(TIEDispatchId::NavigateComplete2,
         [this, name, url] { emit NavigateComplete2(name, url); });
  } else if (method == u"Page.frameStartedLoading") {
    TProtocolFrame* entry = FrameEntry(frameId);
    if (entry == nullptr)
      return;
    entry->Loading = true;
    if (frameId == TopFrame)
      Fire(TIEDispatchId::DownloadBegin, [this] { emit DownloadBegin(); });
  } else if (method == u"Page.frameStoppedLoading") {
    // A stop for an unknown frame is dropped; the lookup below would otherwise create an entry
    // past the frame limit.
    if (!FrameTree.contains(frameId))
      return;
    TProtocolFrame& entry = FrameTree[frameId];
    entry.Loading = false;
    const QString name = entry.Name;
    const QString url = entry.Url;
    Fire(TIEDispatchId::DocumentComplete, [this, name, url] { emit DocumentComplete(name, url); });
    // If a handler above disconnected the sink, TopFrame is now empty and this is skipped.
    if (frameId == TopFrame) {
      Fire(TIEDispatchId::DownloadComplete, [this] { emit DownloadComplete(); });
      AskTitle();
    }
  }
}

bool TIEEvents::TakeFrameTree(const QJsonObject& result) {
  return ReadFrameTree(result.value(u"frameTree").toObject(), QString());
}

// The JSON reader's nesting limit bounds the depth of the recursion.
bool TIEEvents::ReadFrameTree(const QJsonObject& tree, const QString& parentId) {
  const QJsonObject frame = tree.value(u"frame").toObject();
  const QString id = frame.value(u"id").toString();
  if (id.isEmpty())
    return true;  // nor can the frames below it be placed
  TProtocolFrame* entry = FrameEntry(id);
  if (entry == nullptr)
    return false;
  // Loading is left alone, so a start of loading already told by an event is kept.
  SetParent(id, *entry, parentId);
  entry->Name = frame.value(u"name").toString();
  entry->Url = frame.value(u"url").toString() + frame.value(u"urlFragment").toString();
  if (parentId.isEmpty())
    TopFrame = id;
  for (const QJsonValue& child : tree.value(u"childFrames").toArray()) {
    // A false answer ends the whole walk, since the drop has already cleared the tree.
    if (!ReadFrameTree(child.toObject(), id))
      return false;
  }
  return true;
}

void TIEEvents::RemoveFrame(const QString& frameId) {
  QStringList doomed{frameId};
  while (!doomed.isEmpty()) {
    const QString id = doomed.takeLast();
    // Taking the child set out as it is visited makes the walk end even when parents form a loop.
    // If A and B name each other as parent, removing A queues B and unlinks A from B, so nothing
    // is left below B.
    for (const QString& child : ChildrenOf.take(id))
      doomed.append(child);
    const auto found = FrameTree.find(id);
    if (found != FrameTree.end()) {
      // Unlinks the frame from its parent's set, which would otherwise keep the id of a frame that
      // is gone.
      SetParent(id, found.value(), QString());
      FrameTree.erase(found);
    }
    DefaultContexts.remove(id);
  }
}

QString TIEEvents::ChildFrameNamed(const QString& parentId, const QString& name) const {
  for (auto it = FrameTree.cbegin(); it != FrameTree.cend(); ++it) {
    // An empty parentId must match nothing, or it would find the top frame, whose own ParentId is
    // empty. Among several matches the lowest id wins.
    if (!parentId.isEmpty() && it.value().ParentId == parentId && it.value().Name == name)
      return it.key();
  }
  return {};
}

// The title is asked for once the link is up and after each load of the top frame. DisconnectSink
// empties Title, so a new link reports its title even if it equals the last one.
void TIEEvents::AskTitle() {
  Send(QStringLiteral("Target.getTargetInfo"), {}, [this](bool ok, const QJsonObject& result) {
    const QString title = result.value(u"targetInfo").toObject().value(u"title").toString();
    if (!ok || title == Title)
      return;
    Title = title;
    Fire(TIEDispatchId::TitleChange, [this, title] { emit TitleChange(title); });
  });
}

}  // namespace kronvel
