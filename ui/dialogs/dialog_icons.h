#pragma once

#include "ui/dialogs/dialog_kind.h"

#include <QPixmap>

namespace orvena::ui {

inline constexpr int kDialogIconSize = 32;

// The dialogs' icons, drawn here rather than taken from a theme so that they
// look the same on every desktop: an amber triangle with "!", a blue circle
// with "i", a red circle with a cross, a teal circle with "?". A kind
// outside the four gives a null pixmap.
QPixmap DialogIcon(DialogKind kind, int size = kDialogIconSize);

} // namespace orvena::ui
