#pragma once

// The small pictures on the window furniture's buttons, drawn with lines so
// that they stay sharp at any size and take the colour of their state.

#include <QColor>
#include <QRectF>

class QPainter;

namespace orvena::ui {

enum class TitleGlyph { Settings, About, Minimize, Maximize, Restore };

// Draws `glyph` centred in `box` with pen colour `color`.
void DrawTitleGlyph(QPainter& painter, TitleGlyph glyph, const QRectF& box, const QColor& color);

// A waste bin: lid with handle, body with two grooves.
void DrawBinGlyph(QPainter& painter, const QRectF& box, const QColor& color);

} // namespace orvena::ui
