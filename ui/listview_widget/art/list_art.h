#pragma once

#include "ui/listview/list_view.h"

#include <QPainter>
#include <QPixmap>
#include <QRgb>
#include <QSize>
#include <cstdint>

namespace orvena::ui {

// The patient list's artwork, drawn in code for this program: a cool,
// quiet grey-blue scheme that leaves the black texts the strongest thing on
// screen. Every image is painted for the device pixel ratio it is shown at,
// so lines stay one screen pixel per logical pixel sharp at 1x and 2x.

inline constexpr int kHeaderHeight = 23;
inline constexpr QSize kArrowSize{7, 4};
// Section images: a left edge, a middle stretched between the edges and a
// right edge that carries the separator.
inline constexpr int kSectionLeftEdge = 1;
inline constexpr int kSectionRightEdge = 2;

// The colours, shared with tests that look at drawn pixels.
namespace list_colors {
inline constexpr QRgb kBody = qRgb(0xFF, 0xFF, 0xFF);
inline constexpr QRgb kText = qRgb(0x00, 0x00, 0x00);
inline constexpr QRgb kHoverFill = qRgb(0xED, 0xF3, 0xFA);
inline constexpr QRgb kSelectionFill = qRgb(0xD3, 0xE3, 0xF6);
inline constexpr QRgb kSelectionEdge = qRgb(0xB9, 0xD0, 0xEE);
inline constexpr QRgb kArrow = qRgb(0x55, 0x65, 0x7A);
inline constexpr QRgb kHeaderTop = qRgb(0xFB, 0xFC, 0xFD);
inline constexpr QRgb kHeaderBottom = qRgb(0xEE, 0xF1, 0xF5);
inline constexpr QRgb kHeaderLine = qRgb(0xD2, 0xD8, 0xE1);
inline constexpr QRgb kSeparator = qRgb(0xD3, 0xD9, 0xE2);
inline constexpr QRgb kHotTop = qRgb(0xF3, 0xF7, 0xFC);
inline constexpr QRgb kHotBottom = qRgb(0xE4, 0xEC, 0xF7);
inline constexpr QRgb kHotLine = qRgb(0x8F, 0xB3, 0xE0);
inline constexpr QRgb kHotSeparator = qRgb(0xBF, 0xCC, 0xDD);
inline constexpr QRgb kPressedFill = qRgb(0xDF, 0xE7, 0xF2);
inline constexpr QRgb kPressedShadow = qRgb(0xC8, 0xD3, 0xE2);
inline constexpr QRgb kPressedLine = qRgb(0x6E, 0x98, 0xCF);
} // namespace list_colors

enum class THeaderState : std::uint8_t { Normal, Hot, Pressed };

struct TSectionImages {
    QPixmap left;   // kSectionLeftEdge x kHeaderHeight
    QPixmap middle; // 1 x kHeaderHeight, stretched
    QPixmap right;  // kSectionRightEdge x kHeaderHeight
};

class TListArt {
public:
    // The set for whatever the painter draws on: the screen's backing store
    // at the screen's ratio, or an image of any ratio a widget is rendered into.
    static const TListArt& For(const QPainter& painter);
    // The set for one device pixel ratio, painted on first use and kept for
    // the rest of the run. Main thread only.
    static const TListArt& ForRatio(qreal ratio);

    explicit TListArt(qreal ratio);

    const TSectionImages& Section(THeaderState state) const;
    // The sort arrow of soUp or soDown (kArrowSize); a null pixmap for soNone.
    const QPixmap& Arrow(TSortOrder order) const;
    // One pixel wide, a row high, stretched over the row.
    const QPixmap& HoverRow() const { return hoverRow_; }
    const QPixmap& SelectedRow() const { return selectedRow_; }

private:
    TSectionImages sections_[3];
    QPixmap arrowUp_;
    QPixmap arrowDown_;
    QPixmap noArrow_;
    QPixmap hoverRow_;
    QPixmap selectedRow_;
};

} // namespace orvena::ui
