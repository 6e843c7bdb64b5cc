#pragma once

#include "ui/listview/list_view.h"

#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <string_view>

namespace orvena::ui {

// Texts of the list as they reach the screen: header captions and cells.

// Distance of a text from its column's edges; a shortened text is clipped
// to the column less this margin on both sides.
inline constexpr int kTextMargin = 5;

// The list's font for header and rows: a sans serif of 8 points at 96 dots
// per inch, fixed in pixels (11) because header and rows are fixed in
// pixels too, whatever dot density the desktop announces.
QFont ListFont();

// The record's bytes as Unicode, read in the code page the cell names.
QString DisplayText(std::string_view bytes, TTextCharset charset);

struct TPlacedText {
    QString text;
    int x = 0;              // left end of the drawn text
    int width = 0;          // its advance width
    bool shortened = false; // ends with "...": draw it clipped to the column
};

// A text fitted to the column [left, left + width): shortened by the
// ellipsis rule and placed by the alignment (left + 5; right - (text width
// + 5); centred).
TPlacedText PlaceText(std::string_view bytes, TTextCharset charset, int left, int width,
                      TSectionAlignment alignment, const QFontMetrics& metrics);

} // namespace orvena::ui
