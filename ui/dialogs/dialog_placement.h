#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace orvena::ui {

// Centred on the owner (half the difference of the sizes, rounded), then
// pulled back onto the screen: right and bottom edges inside it, and left
// and top not before its start, which wins for a dialog larger than the
// screen.
QPoint CentreOnOwner(const QRect& owner, const QSize& dialog, const QRect& screen);

// Centred on the screen.
QPoint CentreOnScreen(const QSize& dialog, const QRect& screen);

// Moves `dialog` to its place: on the window of `owner` and that window's
// screen, or, without an owner, on the primary screen. The screen's area is
// the one left free by panels.
void PlaceDialog(QWidget& dialog, const QWidget* owner);

} // namespace orvena::ui
