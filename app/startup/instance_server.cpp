#include "app/startup/instance_server.h"

#include "app/startup/instance_message.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <optional>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orvena {
namespace {

// The socket file is owner-only already; this also holds when it is not
// (an odd umask or a shared /tmp that someone tampered with).
bool PeerIsThisUser(const QLocalSocket& socket) {
    const qintptr fd = socket.socketDescriptor();
    if (fd < 0)
        return false;
    ucred credentials{};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(static_cast<int>(fd), SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
        return false;
    return credentials.uid == ::geteuid();
}

} // namespace

TInstanceServer::TInstanceServer(QObject* parent)
    : QObject(parent), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &TInstanceServer::AcceptConnections);
}

TInstanceServer::~TInstanceServer() {
    // Connections still open close with the server; their last signals must
    // not reach a half-destroyed object.
    for (auto entry = pending_.begin(); entry != pending_.end(); ++entry)
        entry.key()->disconnect(this);
}

bool TInstanceServer::Listen(const QString& name, bool replaceStale) {
    errorText_.clear();
    if (replaceStale) {
        QLocalServer::removeServer(name);
    } else {
        // With owner-only permissions the socket is made elsewhere and
        // renamed into place, which would silently take the name from a
        // running instance.
        struct stat info {};
        if (::lstat(QFile::encodeName(name).constData(), &info) == 0) {
            errorText_ = QStringLiteral("The name is in use: ") + name;
            return false;
        }
    }
    return server_->listen(name);
}

bool TInstanceServer::Listen(bool replaceStale) {
    return Listen(QFile::decodeName(InstanceServerName().c_str()), replaceStale);
}

bool TInstanceServer::IsListening() const {
    return server_->isListening();
}

QString TInstanceServer::ErrorText() const {
    return errorText_.isEmpty() ? server_->errorString() : errorText_;
}

void TInstanceServer::AcceptConnections() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        if (!PeerIsThisUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Nothing here waits: a client that sends slowly or not at all is
        // dropped by its timer, while the main thread goes on.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        pending_.insert(socket, TPendingLine{QByteArray(), timer});
        connect(timer, &QTimer::timeout, this, [this, socket] { Close(socket); });
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket] { ReadFrom(socket, false); });
        connect(socket, &QLocalSocket::disconnected, this,
                [this, socket] { ReadFrom(socket, true); });
        timer->start(readTimeout_);
        if (socket->bytesAvailable() > 0)
            ReadFrom(socket, false);
    }
}

// A line ends with "\n" or with the end of the connection. Whatever comes
// first, a complete line or more than a line's worth of bytes, ends the
// connection.
void TInstanceServer::ReadFrom(QLocalSocket* socket, bool peerClosed) {
    const auto entry = pending_.find(socket);
    if (entry == pending_.end())
        return;
    QByteArray& text = entry->text;
    const qint64 room = static_cast<qint64>(kMaxInstanceLine) + 1 - text.size();
    if (room > 0)
        text += socket->read(room);

    std::optional<TInstanceMessage> message;
    bool done = true;
    if (const qsizetype newline = text.indexOf('\n'); newline >= 0) {
        message = ParseInstanceLine(std::string_view(text.constData(), newline));
    } else if (text.size() > static_cast<qsizetype>(kMaxInstanceLine)) {
        // too long for any message: dropped unread
    } else if (peerClosed) {
        message = ParseInstanceLine(std::string_view(text.constData(), text.size()));
    } else {
        done = false;
    }
    if (!done)
        return;
    // Closed before the signal: a handler may end the program or this object.
    Close(socket);
    if (message)
        Deliver(*message);
}

void TInstanceServer::Close(QLocalSocket* socket) {
    const auto entry = pending_.find(socket);
    if (entry == pending_.end())
        return;
    delete entry->timer;
    pending_.erase(entry);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void TInstanceServer::Deliver(const TInstanceMessage& message) {
    if (message.message == WM_QUIT_INSTANCE)
        emit quitInstanceRequested();
    else
        emit showInstanceRequested(message.wParam, message.lParam);
}

} // namespace orvena
