#pragma once

#include <QString>

namespace kronvel {

// What the map server connection is, as the status bar tells it: lost is
// only a connection that stood; an attempt that never connected failed.
struct TServerStatus {
  enum TState { ssNotSet, ssConnecting, ssConnected, ssLost, ssFailed };
  TState State = ssNotSet;
  QString Address;           // "host:port" of the last request
  int Players = 0;           // the other players the server listed
  QString Reason;            // why it was lost or failed, in the socket layer's words
  int ReconnectSeconds = 0;  // lost: the seconds until it tries again by itself, or 0
  // What a server with members granted this connection.
  enum TGrant { grNone, grMember, grGuest, grGuestWrites };
  TGrant Grant = grNone;
  bool operator==(const TServerStatus&) const = default;
};

}  // namespace kronvel
