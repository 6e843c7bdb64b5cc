#include "ui/listview_widget/art/list_art.h"

#include "ui/listview/list_view.h"

#include <QColor>
#include <QImage>
#include <QLinearGradient>
#include <QPaintEngine>
#include <QPainter>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <map>
#include <memory>

namespace orvena::ui {
namespace {

using namespace list_colors;

constexpr int kRowHeight = TPLXListView::kRowHeight;
constexpr QRgb kTransparentKey = qRgb(0xFF, 0x00, 0xFF);

// An empty, transparent image of a logical size at the device pixel ratio;
// painting on it uses logical coordinates.
QPixmap Canvas(int width, int height, qreal ratio) {
    QPixmap pixmap(static_cast<int>(std::ceil(width * ratio)),
                   static_cast<int>(std::ceil(height * ratio)));
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

struct THeaderLook {
    QRgb top;
    QRgb bottom;
    QRgb line;      // along the bottom edge
    int lineHeight; // 2 marks hot and pressed sections more clearly
    QRgb separator;
    bool pressed; // a flat, sunken face with a shadow along the top
};

constexpr std::array<THeaderLook, 3> kLooks = {{
    {kHeaderTop, kHeaderBottom, kHeaderLine, 1, kSeparator, false},
    {kHotTop, kHotBottom, kHotLine, 2, kHotSeparator, false},
    {kPressedFill, kPressedFill, kPressedLine, 2, kHotSeparator, true},
}};

void PaintFace(QPainter& painter, int width, const THeaderLook& look) {
    const int faceHeight = kHeaderHeight - look.lineHeight;
    QLinearGradient gradient(0, 0, 0, faceHeight);
    gradient.setColorAt(0, QColor(look.top));
    gradient.setColorAt(1, QColor(look.bottom));
    painter.fillRect(QRectF(0, 0, width, faceHeight), gradient);
    painter.fillRect(QRectF(0, faceHeight, width, look.lineHeight), QColor(look.line));
    if (look.pressed)
        painter.fillRect(QRectF(0, 0, width, 1), QColor(kPressedShadow));
}

TSectionImages PaintSection(const THeaderLook& look, qreal ratio) {
    TSectionImages images;
    images.middle = Canvas(1, kHeaderHeight, ratio);
    {
        QPainter painter(&images.middle);
        PaintFace(painter, 1, look);
    }
    // The left edge catches light on a raised face and lies in shadow on a
    // pressed one.
    images.left = Canvas(kSectionLeftEdge, kHeaderHeight, ratio);
    {
        QPainter painter(&images.left);
        PaintFace(painter, kSectionLeftEdge, look);
        const int faceHeight = kHeaderHeight - look.lineHeight;
        const QColor edge = look.pressed ? QColor(kPressedShadow) : QColor(255, 255, 255, 190);
        painter.fillRect(QRectF(0, look.pressed ? 0 : 1, kSectionLeftEdge, faceHeight - 1), edge);
    }
    // A short separator, clear of the top and bottom, keeps the header light.
    images.right = Canvas(kSectionRightEdge, kHeaderHeight, ratio);
    {
        QPainter painter(&images.right);
        PaintFace(painter, kSectionRightEdge, look);
        painter.fillRect(QRectF(kSectionRightEdge - 1, 5, 1, kHeaderHeight - 10),
                         QColor(look.separator));
    }
    return images;
}

// The arrows as pixel patterns: '#' ink, '.' the transparent key colour.
constexpr std::array<const char*, 4> kArrowUpPattern = {"...#...", "..###..", ".#####.", "#######"};
constexpr std::array<const char*, 4> kArrowDownPattern = {"#######", ".#####.", "..###..",
                                                          "...#..."};

QImage PatternImage(const std::array<const char*, 4>& pattern) {
    QImage image(kArrowSize, QImage::Format_RGB32);
    for (int y = 0; y < kArrowSize.height(); ++y)
        for (int x = 0; x < kArrowSize.width(); ++x)
            image.setPixel(
                x, y, pattern[static_cast<std::size_t>(y)][x] == '#' ? kArrow : kTransparentKey);
    return image;
}

// Magenta pixels of a pattern are see-through.
QImage KeyOutMagenta(const QImage& pattern) {
    QImage image = pattern.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (kTransparentKey & 0xFFFFFF))
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

// At 1x the pattern is exact; at higher ratios the same triangle is drawn
// smooth, so that it does not show the pattern's steps.
QPixmap PaintArrow(const std::array<const char*, 4>& pattern, bool pointsUp, qreal ratio) {
    if (ratio == 1.0)
        return QPixmap::fromImage(KeyOutMagenta(PatternImage(pattern)));
    QPixmap pixmap = Canvas(kArrowSize.width(), kArrowSize.height(), ratio);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(kArrow));
    const qreal w = kArrowSize.width();
    const qreal h = kArrowSize.height();
    const QPolygonF triangle = pointsUp ? QPolygonF({{0, h}, {w / 2, 0}, {w, h}})
                                        : QPolygonF({{0, 0}, {w, 0}, {w / 2, h}});
    painter.drawPolygon(triangle);
    return pixmap;
}

QPixmap PaintRow(QRgb fill, QRgb edge, qreal ratio) {
    QPixmap pixmap = Canvas(1, kRowHeight, ratio);
    QPainter painter(&pixmap);
    painter.fillRect(QRectF(0, 0, 1, kRowHeight), QColor(fill));
    if (edge != fill) {
        painter.fillRect(QRectF(0, 0, 1, 1), QColor(edge));
        painter.fillRect(QRectF(0, kRowHeight - 1, 1, 1), QColor(edge));
    }
    return pixmap;
}

} // namespace

TListArt::TListArt(qreal ratio)
    : arrowUp_(PaintArrow(kArrowUpPattern, true, ratio)),
      arrowDown_(PaintArrow(kArrowDownPattern, false, ratio)),
      hoverRow_(PaintRow(kHoverFill, kHoverFill, ratio)),
      selectedRow_(PaintRow(kSelectionFill, kSelectionEdge, ratio)) {
    for (std::size_t state = 0; state < kLooks.size(); ++state)
        sections_[state] = PaintSection(kLooks[state], ratio);
}

const TListArt& TListArt::For(const QPainter& painter) {
    // The engine's device is the real target; the painter's may be the widget
    // whose painting was redirected into an image.
    const QPaintEngine* engine = painter.paintEngine();
    const QPaintDevice* target = engine != nullptr && engine->paintDevice() != nullptr
                                     ? engine->paintDevice()
                                     : painter.device();
    return ForRatio(target->devicePixelRatioF());
}

const TListArt& TListArt::ForRatio(qreal ratio) {
    static std::map<qreal, std::unique_ptr<TListArt>> sets;
    std::unique_ptr<TListArt>& set = sets[ratio];
    if (!set)
        set = std::make_unique<TListArt>(ratio);
    return *set;
}

const TSectionImages& TListArt::Section(THeaderState state) const {
    return sections_[static_cast<std::size_t>(state)];
}

const QPixmap& TListArt::Arrow(TSortOrder order) const {
    switch (order) {
    case TSortOrder::soUp:
        return arrowUp_;
    case TSortOrder::soDown:
        return arrowDown_;
    case TSortOrder::soNone:
        break;
    }
    return noArrow_;
}

} // namespace orvena::ui
