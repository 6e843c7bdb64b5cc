/*
 * Computes where a dialog goes: centred on its owner's window and kept inside the free area of
 * that window's screen, or centred on the primary screen when there is no owner.
 */
#include "ui/dialogs/dialog_placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace orvena::ui {
namespace {

int HalfDifference(int outer, int inner) {
    // Rounds halves away from zero: 101 gives 51 and -101 gives -51, so a dialog wider than its
    // owner starts left of the owner.
    return static_cast<int>(std::lround((outer - inner) / 2.0));
}

QRect ScreenArea(const QWidget* owner) {
    const QScreen* screen = owner ? owner->window()->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

} // namespace

QPoint CentreOnOwner(const QRect& owner, const QSize& dialog, const QRect& screen) {
    int left = owner.left() + HalfDifference(owner.width(), dialog.width());
    int top = owner.top() + HalfDifference(owner.height(), dialog.height());
    // For a screen 1000 wide at 0 and a dialog 1200 wide, the min gives -200 and the max then
    // gives 0.
    left = std::max(std::min(left, screen.left() + screen.width() - dialog.width()), screen.left());
    top = std::max(std::min(top, screen.top() + screen.height() - dialog.height()), screen.top());
    return {left, top};
}

QPoint CentreOnScreen(const QSize& dialog, const QRect& screen) {
    return {screen.left() + HalfDifference(screen.width(), dialog.width()),
            screen.top() + HalfDifference(screen.height(), dialog.height())};
}

void PlaceDialog(QWidget& dialog, const QWidget* owner) {
    const QRect screen = ScreenArea(owner);
    if (owner)
        dialog.move(CentreOnOwner(owner->window()->frameGeometry(), dialog.size(), screen));
    else
        dialog.move(CentreOnScreen(dialog.size(), screen));
}

} // namespace orvena::ui
