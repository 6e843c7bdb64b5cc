/*
 * Measures and draws the runs of a markup caption in one pass, so the link area it reports is the
 * area that was painted. LayoutLabel picks one of three layouts by mode: one line on a shared
 * baseline, word-wrapped lines, or the one-line layout turned by 90 degrees. Each text run becomes
 * a Piece holding its font, its shown text with the "&" marks resolved, and its metrics. A
 * LinkTracker follows the pen through the LinkStart, text and LinkEnd runs to build the link
 * rectangle. With a null painter the same code only measures.
 */
#include "ui/markup/zo_label_layout.h"

#include "ui/theme/theme.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTransform>
#include <algorithm>

namespace orvena::ui {
namespace {

using markup::Run;
using markup::RunKind;

// A piece as drawn: "&&" becomes "&", and a single "&" is dropped and marks
// the letter after it for underlining.
struct DisplayText {
    QString text;
    // Index into `text` of the letter to underline, or -1 when no letter is marked.
    int underlineAt = -1;
};

// With showAccelChar off the piece is shown exactly as written. With it on, "Sa&ve &&Exit" becomes
// "Save &Exit" with underlineAt 2: the first "&" is dropped and marks 'v' at index 2, and the "&&"
// collapses to one "&" that marks nothing.
DisplayText ToDisplayText(const QString& piece, bool showAccelChar) {
    if (!showAccelChar)
        return {piece, -1};
    DisplayText shown;
    shown.text.reserve(piece.size());
    for (qsizetype i = 0; i < piece.size(); ++i) {
        // A lone "&" at the very end has no next character, so it is kept and drawn. Only the
        // first single "&" sets the mark; any later single "&" is still dropped.
        if (piece[i] == QLatin1Char('&') && i + 1 < piece.size()) {
            ++i;
            if (piece[i] != QLatin1Char('&') && shown.underlineAt < 0)
                shown.underlineAt = static_cast<int>(shown.text.size());
        }
        shown.text.append(piece[i]);
    }
    return shown;
}

struct Piece {
    QFont font;
    DisplayText shown;
    // Width is the advance of the shown text, so dropped ampersands take no room. Descent is
    // height minus ascent.
    int width = 0;
    int height = 0;
    int ascent = 0;
};

Piece MeasurePiece(const LabelLayoutInput& input, const Run& run) {
    Piece piece;
    piece.font = RunFont(input.baseFont, input.basePointSize, run.style);
    piece.shown = ToDisplayText(QString::fromStdString(run.text), input.showAccelChar);
    const QFontMetrics metrics(piece.font);
    piece.width = metrics.horizontalAdvance(piece.shown.text);
    piece.height = metrics.height();
    piece.ascent = metrics.ascent();
    return piece;
}

void DrawPiece(QPainter& painter, const LabelLayoutInput& input, const Run& run, const Piece& piece,
               int x, int baseline) {
    // When a disabled colour is set it replaces every run's own colour, both for the text and for
    // its underline.
    const QColor colour = input.disabledColour.value_or(ToQColor(run.style.colour));
    painter.setFont(piece.font);
    painter.setPen(colour);
    painter.drawText(QPoint(x, baseline), piece.shown.text);
    // The accelerator underline is a filled bar under the marked letter only, at least one pixel
    // thick. For "Save" with underlineAt 2, it starts at x plus the advance of "Sa" and is as wide
    // as the advance of "v".
    if (piece.shown.underlineAt >= 0) {
        const QFontMetrics metrics(piece.font);
        const int left =
            x + metrics.horizontalAdvance(piece.shown.text.left(piece.shown.underlineAt));
        const int width =
            metrics.horizontalAdvance(piece.shown.text.mid(piece.shown.underlineAt, 1));
        painter.fillRect(
            QRect(left, baseline + metrics.underlinePos(), width, std::max(1, metrics.lineWidth())),
            colour);
    }
}

// The link's area: its top-left where the link began, its bottom-right where
// its last piece ended. A link that ran onto another line keeps only the
// area of its last piece.
class LinkTracker {
public:
    void Start(int x, int top) {
        open_ = true;
        left_ = x;
        top_ = top;
    }
    // Keeps only the latest text piece's edges, so End and Finish use whichever piece came last.
    void Piece(int right, int bottom, int width, int height) {
        lastRight_ = right;
        lastBottom_ = bottom;
        lastWidth_ = width;
        lastHeight_ = height;
    }
    // End without an open Start does nothing. The corners are inclusive, so right - 1 makes the
    // right edge exclusive at x. left > right means the pen restarted on a new line. Example:
    // Start at x=150, then a last piece of width 30 and height 16 ending at x=40 with bottom 52
    // gives the rect (10,36)-(39,51).
    void End(int x) {
        if (!open_)
            return;
        open_ = false;
        int left = left_;
        int top = top_;
        const int right = x;
        const int bottom = lastBottom_;
        if (left > right) {
            left = right - lastWidth_;
            top = bottom - lastHeight_;
        }
        rect_ = QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    // A link still open at the end of the caption ends with its last piece.
    void Finish() { End(lastRight_); }
    QRect Rect() const { return rect_; }

private:
    // True between Start and End; a second End, or Finish after End, is ignored.
    bool open_ = false;
    int left_ = 0;
    int top_ = 0;
    int lastRight_ = 0;
    int lastBottom_ = 0;
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    QRect rect_;
};

// All pieces on one common baseline; tabs always move the pen.
LabelLayoutResult LayoutOneLine(const LabelLayoutInput& input, QPainter* painter) {
    const std::vector<Run>& runs = *input.runs;
    // Indexed like runs; the entries for non-text runs stay default and are never read.
    std::vector<Piece> pieces(runs.size());
    int ascent = 0;
    int descent = 0;
    // A first pass finds the tallest ascent and the deepest descent so every piece shares one
    // baseline. Pieces with ascent/height 11/14 and 15/19 give ascent 15, descent 4 and a line
    // height of 19.
    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (runs[i].kind != RunKind::Text)
            continue;
        pieces[i] = MeasurePiece(input, runs[i]);
        ascent = std::max(ascent, pieces[i].ascent);
        descent = std::max(descent, pieces[i].height - pieces[i].ascent);
    }
    const int top = input.offsetY;
    const int baseline = top + ascent;
    LinkTracker link;
    int x = 0;
    // Furthest pen position reached by text. A tab with no text after it does not widen the
    // result.
    int right = 0;
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const Run& run = runs[i];
        switch (run.kind) {
        case RunKind::Text: {
            const Piece& piece = pieces[i];
            if (painter)
                DrawPiece(*painter, input, run, piece, x, baseline);
            x += piece.width;
            right = std::max(right, x);
            // The piece's own bottom edge: baseline - ascent + height.
            link.Piece(x, baseline - piece.ascent + piece.height, piece.width, piece.height);
            break;
        }
        case RunKind::Tab:
            // The pen jumps to the absolute tab position, even leftwards, so text after it may
            // overlap earlier text.
            x = run.tab;
            break;
        case RunKind::LinkStart:
            // The link's top is the line's top, not the top of the first piece.
            link.Start(x, top);
            break;
        case RunKind::LinkEnd:
            link.End(x);
            break;
        // The single-line layout ignores line breaks; the text simply goes on.
        case RunKind::LineBreak:
            break;
        }
    }
    // A link with no LinkEnd ends at the right edge of the last text piece.
    link.Finish();
    // The height is ascent plus descent and does not include offsetY.
    return {QSize(right, ascent + descent), link.Rect()};
}

// Pieces left to right, a new line when one would pass the right edge or a
// line break says so; each line as high as its tallest piece.
LabelLayoutResult LayoutWordWrap(const LabelLayoutInput& input, QPainter* painter) {
    // The label's width is the wrap limit.
    const int width = input.area.width();
    LinkTracker link;
    int x = 0;
    // lineTop is the current line's top. lineBottom is the lowest bottom of the pieces placed on
    // it so far; the two are equal until a piece is placed.
    int lineTop = input.offsetY;
    int lineBottom = lineTop;
    int right = 0;
    for (const Run& run : *input.runs) {
        switch (run.kind) {
        case RunKind::Text: {
            const Piece piece = MeasurePiece(input, run);
            // A piece that is only a blank never starts a new line, so a space at the edge stays
            // at the end of the line.
            const bool loneBlank = run.text == " ";
            // With width 100, x 80 and a piece 30 wide, the piece goes to a new line at
            // lineBottom. The x > 0 test puts a piece wider than the label on a fresh line only
            // once; it is then clipped.
            if (x > 0 && x + piece.width > width && !loneBlank) {
                lineTop = lineBottom;
                x = 0;
            }
            if (painter) {
                painter->save();
                // Clipping to the label's width and the piece's height cuts off an overlong piece
                // at the right edge.
                painter->setClipRect(QRect(0, lineTop, width, piece.height));
                DrawPiece(*painter, input, run, piece, x, lineTop + piece.ascent);
                painter->restore();
            }
            x += piece.width;
            // Capped at the area width, so the reported text width never exceeds the label's
            // width.
            right = std::max(right, std::min(x, width));
            lineBottom = std::max(lineBottom, lineTop + piece.height);
            link.Piece(x, lineTop + piece.height, piece.width, piece.height);
            break;
        }
        case RunKind::LineBreak: {
            // An empty line is as high as the font in force.
            const int emptyLine =
                QFontMetrics(RunFont(input.baseFont, input.basePointSize, run.style)).height();
            // After pieces, a break moves down to the bottom of the tallest one. On a line still
            // empty it moves down by the height of the break's own font, so two breaks in a row
            // with a 13-pixel font add 13 pixels for the empty line.
            lineTop = lineBottom > lineTop ? lineBottom : lineTop + emptyLine;
            lineBottom = lineTop;
            x = 0;
            break;
        }
        case RunKind::Tab:
            // Only a tab clearly right of the text moves the pen; one that
            // would go back leaves it after the text, which is not overdrawn.
            if (run.tab >= x + 4)
                x = run.tab;
            break;
        case RunKind::LinkStart:
            link.Start(x, lineTop);
            break;
        case RunKind::LinkEnd:
            link.End(x);
            break;
        }
    }
    link.Finish();
    // The height is measured from offsetY, the top of the first line.
    return {QSize(right, lineBottom - input.offsetY), link.Rect()};
}

// The one-line layout drawn turned by 90 degrees, upwards from the
// bottom-left corner.
LabelLayoutResult LayoutRotated(const LabelLayoutInput& input, QPainter* painter) {
    // Width and height are swapped so the line is laid out along the label's height.
    LabelLayoutInput turned = input;
    turned.area = input.area.transposed();
    // The text's top sits at the turned frame's top, which becomes the label's left edge.
    turned.offsetY = 0;
    QTransform transform;
    // Together these map a point (x, y) of the turned layout to (y, H - x) in the label. With
    // H=80, the pen at x=30 lands 50 pixels from the top, so the text rises from the bottom.
    transform.translate(0, input.area.height());
    transform.rotate(-90);
    if (painter) {
        painter->save();
        // The rotation is combined with the painter's existing transform rather than replacing it.
        painter->setTransform(transform, true);
    }
    LabelLayoutResult result = LayoutOneLine(turned, painter);
    if (painter)
        painter->restore();
    // Only the link rect is mapped back to label coordinates, for mouse hit-tests; textSize stays
    // unturned.
    if (!result.linkRect.isEmpty())
        result.linkRect = transform.mapRect(result.linkRect);
    return result;
}

// The face name is matched against a fixed list after lowering ASCII letters only, so "Segoe UI"
// matches "segoe ui".
bool IsWindowsFace(const std::string& family) {
    static constexpr std::string_view kFaces[] = {
        "tahoma", "arial", "ms sans serif", "microsoft sans serif", "verdana", "segoe ui"};
    std::string lowered = family;
    for (char& c : lowered)
        c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return std::find(std::begin(kFaces), std::end(kFaces), lowered) != std::end(kFaces);
}

} // namespace

QFont RunFont(const QFont& baseFont, int basePointSize, const markup::TextStyle& style) {
    QFont font = baseFont;
    // An empty family keeps the base font's families. A listed face is replaced by the theme's two
    // families. Any other face is tried first, with the theme's families after it.
    if (!style.family.empty()) {
        const QString fallback = QString::fromLatin1(theme::kFontFamily);
        const QString lastResort = QString::fromLatin1(theme::kFallbackFontFamily);
        if (IsWindowsFace(style.family))
            font.setFamilies({fallback, lastResort});
        else
            font.setFamilies({QString::fromStdString(style.family), fallback, lastResort});
    }
    // A run in the base point size keeps the label font's own size. Any other size is set in
    // pixels through the theme's conversion.
    if (style.pointSize != basePointSize)
        font.setPixelSize(theme::PointsToPixels(style.pointSize));
    // Bold, italic and underline always come from the style and override the base font.
    font.setBold(style.font.bold);
    font.setItalic(style.font.italic);
    font.setUnderline(style.font.underline);
    return font;
}

// Red is in the low byte, green in the next, blue in the third; higher bits are ignored. For
// example 0x00FF8000 gives red 0x00, green 0x80, blue 0xFF.
QColor ToQColor(markup::ColourValue colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// Alpha is dropped; only red, green and blue go into the value.
markup::ColourValue FromQColor(const QColor& colour) {
    return markup::MakeColour(static_cast<std::uint8_t>(colour.red()),
                              static_cast<std::uint8_t>(colour.green()),
                              static_cast<std::uint8_t>(colour.blue()));
}

// OneLine, and any value the switch does not name, falls through to the single-line layout.
LabelLayoutResult LayoutLabel(const LabelLayoutInput& input, QPainter* painter) {
    switch (input.mode) {
    case LabelMode::WordWrap:
        return LayoutWordWrap(input, painter);
    case LabelMode::Rotated:
        return LayoutRotated(input, painter);
    case LabelMode::OneLine:
        break;
    }
    return LayoutOneLine(input, painter);
}

} // namespace orvena::ui
