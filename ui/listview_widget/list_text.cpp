#include "ui/listview_widget/list_text.h"

#include "ui/display_text.h"
#include "ui/listview/list_geometry.h"

#include <QStringList>
#include <string>

namespace orvena::ui {

QFont ListFont() {
    QFont font;
    // Liberation Sans keeps the widths of the font the layout was made for;
    // DejaVu Sans is on every desktop that lacks it.
    font.setFamilies(QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    // Names and dates need no ligatures or kerning; without them a text is
    // laid out glyph by glyph, several times faster than shaped, and its
    // width is the plain sum of its letters.
    font.setKerning(false);
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

QString DisplayText(std::string_view bytes, TTextCharset charset) {
    return charset == TTextCharset::Latin9 ? FromLatin9(bytes) : FromWindows1252(bytes);
}

TPlacedText PlaceText(std::string_view bytes, TTextCharset charset, int left, int width,
                      TSectionAlignment alignment, const QFontMetrics& metrics) {
    // One byte is one character in both code pages, so the rule can work on
    // the bytes and measure their display form. The text measured last is
    // the one the rule returns: keep it rather than convert it again.
    std::string measured;
    TPlacedText placed;
    const std::string fitted = ElideText(bytes, width, [&](std::string_view text) {
        measured.assign(text);
        placed.text = DisplayText(text, charset);
        placed.width = metrics.horizontalAdvance(placed.text);
        return placed.width;
    });
    placed.shortened = fitted != bytes;
    if (fitted != measured) {
        placed.text = DisplayText(fitted, charset);
        placed.width = metrics.horizontalAdvance(placed.text);
    }
    switch (alignment) {
    case TSectionAlignment::Left:
        placed.x = left + kTextMargin;
        break;
    case TSectionAlignment::Right:
        placed.x = left + width - (placed.width + kTextMargin);
        break;
    case TSectionAlignment::Center:
        placed.x = left + (width - placed.width) / 2;
        break;
    }
    return placed;
}

} // namespace orvena::ui
