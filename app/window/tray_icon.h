#pragma once

#include "app/shell/tray_clicks.h"

#include <QElapsedTimer>
#include <QIcon>
#include <QMenu>
#include <QObject>
#include <QPoint>
#include <QSystemTrayIcon>

namespace orvena {

// The program's icon in the desktop's tray, with the menu "Anzeigen" /
// "Beenden". A single click opens the menu after a short wait (a double
// click shows the window instead), a right click opens it at once. When the
// desktop has no tray yet, the icon is added as soon as one appears.
class TTrayIcon final : public QObject {
    Q_OBJECT
public:
    explicit TTrayIcon(const QIcon& icon, QObject* parent = nullptr);
    ~TTrayIcon() override;

    bool Registered() const { return registered_; }
    // From the main window's timer: opens the menu of a waiting click, and
    // every so often (`trayCheckDue`) adds the icon when a tray has appeared
    // or marks it gone with the tray.
    void TimerTick(bool trayCheckDue);
    // The mouse on the icon, as the tray reports it.
    void Activated(QSystemTrayIcon::ActivationReason reason);
    QMenu& Menu() { return menu_; }

signals:
    void showRequested();
    void exitRequested();

private:
    void Add();
    void OpenMenu(const QPoint& position);

    QSystemTrayIcon icon_;
    QMenu menu_;
    TTrayClicks clicks_;
    QElapsedTimer clock_;
    QPoint clickPosition_;
    bool registered_ = false;
};

} // namespace orvena
