/*
 * Wraps a QSystemTrayIcon and its menu. Each tray activation goes through TTrayClicks, which uses
 * the elapsed-time clock to decide whether to show the window, open the menu or wait. A waiting
 * single click is settled later in TimerTick, and that tick also re-adds the icon once a tray
 * appears after being absent.
 */
#include "app/window/tray_icon.h"

#include <QCursor>

namespace orvena {

TTrayIcon::TTrayIcon(const QIcon& icon, QObject* parent) : QObject(parent) {
    // Started first, because every call into clicks_ passes elapsed milliseconds from this clock.
    clock_.start();
    icon_.setIcon(icon);
    icon_.setToolTip(QStringLiteral("QNT Orvena"));
    // The captions are the same in both languages.
    connect(menu_.addAction(QStringLiteral("Anzeigen")), &QAction::triggered, this,
            &TTrayIcon::showRequested);
    connect(menu_.addAction(QStringLiteral("Beenden")), &QAction::triggered, this,
            &TTrayIcon::exitRequested);
    connect(&icon_, &QSystemTrayIcon::activated, this, &TTrayIcon::Activated);
    Add();
}

TTrayIcon::~TTrayIcon() {
    icon_.hide();
}

void TTrayIcon::Add() {
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return;
    icon_.show();
    registered_ = true;
}

void TTrayIcon::TimerTick(bool trayCheckDue) {
    if (clicks_.Tick(clock_.elapsed()))
        OpenMenu(clickPosition_);
    if (!trayCheckDue)
        return;
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        if (!registered_)
            Add();
    } else {
        // Cleared so that the first due check after a tray returns calls Add again.
        registered_ = false;
    }
}

void TTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
    TrayAction action = TrayAction::None;
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        action = clicks_.DoubleClick(clock_.elapsed());
        break;
    case QSystemTrayIcon::Trigger:
        // Kept now because a single click's menu may open later, from TimerTick, when the cursor
        // may already be elsewhere.
        clickPosition_ = QCursor::pos();
        action = clicks_.LeftButtonUp(clock_.elapsed());
        break;
    case QSystemTrayIcon::Context:
        action = clicks_.RightButtonUp();
        break;
    default:
        break;
    }
    if (action == TrayAction::ShowWindow)
        emit showRequested();
    else if (action == TrayAction::OpenMenu)
        OpenMenu(QCursor::pos());
}

void TTrayIcon::OpenMenu(const QPoint& position) {
    // The menu runs its own event loop; clicks meanwhile change nothing.
    TTrayClicks::BusyScope busy(clicks_);
    menu_.exec(position);
}

} // namespace orvena
