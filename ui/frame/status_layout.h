#pragma once

// Where the status panel's five rows put their texts: captions right-aligned
// on a common edge, values from 10 pixels right of it, cut short 50 pixels
// before the panel's right end. Kept apart from the widget so that the
// measures can be read without drawing.

#include <QFontMetrics>
#include <QRect>
#include <QString>
#include <array>

namespace orvena::ui {

enum class StatusRow {
    ExportFolder = 0,
    RecordCount = 1,
    OlderEvent = 2,
    NewerEvent = 3,
    ShowAllEvents = 4
};
inline constexpr int kStatusRowCount = 5;
// Rows 1 to 3 carry a caption.
inline constexpr int kStatusCaptionCount = 3;

inline constexpr std::array<int, kStatusRowCount> kStatusRowTops{5, 18, 31, 44, 57};
inline constexpr int kStatusCaptionIndent = 85;
inline constexpr int kStatusValueGap = 10;
inline constexpr int kStatusValueEndMargin = 50;
inline constexpr int kStatusPanelHeight = 75;

struct TStatusLayout {
    int captionEdge = 0; // right end of every caption
    int valueLeft = 0;
    int valueRight = 0;                                // values end before this x
    std::array<QString, kStatusCaptionCount> captions; // as drawn, with ":"
    std::array<QRect, kStatusCaptionCount> captionRects;
    std::array<QString, kStatusRowCount> values;   // as drawn, cut to fit
    std::array<QRect, kStatusRowCount> valueRects; // the drawn text; empty without text
};

// `captions` without the colon, `values` as they should read in full.
TStatusLayout LayoutStatusRows(const QFontMetrics& metrics, int panelWidth,
                               const std::array<QString, kStatusCaptionCount>& captions,
                               const std::array<QString, kStatusRowCount>& values);

} // namespace orvena::ui
