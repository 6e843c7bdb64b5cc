/*
 * Sends one instance message over a Qt local socket using blocking waits, so it works before any
 * event loop exists.
 */
#include "app/startup/instance_client.h"

#include <QFile>
#include <QLocalSocket>
#include <string>

namespace orvena {

bool SendInstanceMessage(const QString& serverName, const TInstanceMessage& message,
                         int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(serverName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const std::string line = FormatInstanceLine(message);
    const auto size = static_cast<qint64>(line.size());
    // A short write counts as failure; otherwise the loop flushes the buffer, and a timeout in any
    // wait ends it with false.
    bool written = socket.write(line.data(), size) == size;
    while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    // disconnectFromServer may finish later; this wait, bounded by timeoutMs, lets the close
    // complete before returning.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return written;
}

bool SendInstanceMessage(const TInstanceMessage& message) {
    return SendInstanceMessage(QFile::decodeName(InstanceServerName().c_str()), message);
}

} // namespace orvena
