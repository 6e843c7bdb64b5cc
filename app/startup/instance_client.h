#pragma once

// The second start's end of the local socket.

#include "app/startup/instance_message.h"

#include <QString>

namespace orvena {

inline constexpr int kInstanceSendTimeoutMs = 2000;

// Connects to the running instance, sends the message's line and ends the
// connection. True when the line was handed over; false at once when no
// server is there (nothing is posted then). Each step waits at most
// `timeoutMs`. Needs no event loop.
bool SendInstanceMessage(const QString& serverName, const TInstanceMessage& message,
                         int timeoutMs = kInstanceSendTimeoutMs);
// To InstanceServerName().
bool SendInstanceMessage(const TInstanceMessage& message);

} // namespace orvena
