#pragma once

// The running instance's end of the local socket: turns each line a second
// start sends into the matching signal on the main thread.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;
class QTimer;

namespace orvena {

struct TInstanceMessage;

class TInstanceServer : public QObject {
    Q_OBJECT

public:
    explicit TInstanceServer(QObject* parent = nullptr);
    ~TInstanceServer() override;

    // Listens under `name`, a full socket path, reachable by this user only.
    // `replaceStale` first removes a socket file that a crashed instance left
    // behind; only the holder of the instance lock may do that, since the
    // lock proves that no other instance is listening there. Without it an
    // existing file of that name makes Listen fail.
    bool Listen(const QString& name, bool replaceStale);
    // Under InstanceServerName().
    bool Listen(bool replaceStale);
    bool IsListening() const;
    QString ErrorText() const;

    // How long a connection may take to deliver its line before it is
    // dropped (milliseconds).
    void SetReadTimeout(int milliseconds) { readTimeout_ = milliseconds; }

signals:
    void showInstanceRequested(int wParam, int lParam);
    void quitInstanceRequested();

private:
    struct TPendingLine {
        QByteArray text;
        QTimer* timer = nullptr;
    };

    void AcceptConnections();
    void ReadFrom(QLocalSocket* socket, bool peerClosed);
    void Close(QLocalSocket* socket);
    void Deliver(const TInstanceMessage& message);

    QLocalServer* server_;
    QString errorText_;
    QHash<QLocalSocket*, TPendingLine> pending_;
    int readTimeout_ = 2000;
};

} // namespace orvena
