/*
 * Computes, from font metrics alone, where each caption and value of the status panel goes. The
 * caption column's right edge follows the widest caption. Values start a fixed gap after that edge
 * and are elided to the room left before the right margin.
 */
#include "ui/frame/status_layout.h"

#include <algorithm>

namespace orvena::ui {

TStatusLayout LayoutStatusRows(const QFontMetrics& metrics, int panelWidth,
                               const std::array<QString, kStatusCaptionCount>& captions,
                               const std::array<QString, kStatusRowCount>& values) {
    TStatusLayout layout;
    // The widest caption, colon included, begins at the indent; the others
    // end where it ends.
    int widest = 0;
    for (int i = 0; i < kStatusCaptionCount; ++i) {
        layout.captions[i] = captions[i] + QLatin1Char(':');
        widest = std::max(widest, metrics.horizontalAdvance(layout.captions[i]));
    }
    // Example: a widest caption of 70 pixels puts the edge at 155 and values at 165, and in a
    // 600-pixel panel the values end at 550.
    layout.captionEdge = kStatusCaptionIndent + widest;
    layout.valueLeft = layout.captionEdge + kStatusValueGap;
    layout.valueRight = panelWidth - kStatusValueEndMargin;
    const int lineHeight = metrics.height();
    for (int i = 0; i < kStatusCaptionCount; ++i) {
        const int width = metrics.horizontalAdvance(layout.captions[i]);
        layout.captionRects[i] =
            QRect(layout.captionEdge - width, kStatusRowTops[i], width, lineHeight);
    }
    // A panel narrower than valueLeft plus the margin gives 0, not a negative width.
    const int room = std::max(0, layout.valueRight - layout.valueLeft);
    for (int i = 0; i < kStatusRowCount; ++i) {
        QString shown = metrics.elidedText(values[i], Qt::ElideRight, room);
        int width = metrics.horizontalAdvance(shown);
        // Some fonts' ellipsis alone is wider than a very small room.
        if (width > room) {
            shown.clear();
            width = 0;
        }
        layout.values[i] = shown;
        // A blank value keeps a default, empty rectangle, so nothing can be hit there.
        if (!shown.isEmpty())
            layout.valueRects[i] = QRect(layout.valueLeft, kStatusRowTops[i], width, lineHeight);
    }
    return layout;
}

} // namespace orvena::ui
