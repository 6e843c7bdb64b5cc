#pragma once

// The theme's values as Qt objects. Header-only so that any Qt target of the
// program can use it without another library.

#include "ui/theme/theme.h"

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

namespace orvena::theme {

inline QColor ToQColor(Rgb rgb) {
    return QColor(rgb.r, rgb.g, rgb.b);
}

// The program's sans-serif face at a size in points (converted at 96 dpi).
inline QFont ThemeFont(int points, bool bold = false) {
    QFont font;
    font.setFamilies({QString::fromLatin1(kFontFamily), QString::fromLatin1(kFallbackFontFamily)});
    font.setPixelSize(PointsToPixels(points));
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    return font;
}

inline QFont FormFont() {
    return ThemeFont(kFormFontPoints);
}

inline QFont TitleFont() {
    return ThemeFont(kTitleFontPoints, true);
}

// Flat push buttons with a thin border and an accent ring for the focus.
inline QString PushButtonStyleSheet() {
    const auto hex = [](Rgb rgb) { return ToQColor(rgb).name(); };
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3;"
                          " border-radius: 3px; padding: 0 8px; }"
                          "QPushButton:hover { background: %4; }"
                          "QPushButton:pressed { background: %5; }"
                          "QPushButton:focus { border: 2px solid %6; }")
        .arg(hex(kButtonFace), hex(kText), hex(kButtonBorder), hex(kButtonHover),
             hex(kButtonPressed), hex(kAccent));
}

} // namespace orvena::theme
