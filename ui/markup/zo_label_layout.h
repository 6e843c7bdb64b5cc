#pragma once

// Measuring and drawing the runs of a markup caption. One routine does both,
// so that the area the mouse tests for the link is exactly the area drawn.

#include "ui/markup/markup_runs.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QSize>
#include <optional>
#include <vector>

class QPainter;

namespace orvena::ui {

enum class LabelMode { OneLine, WordWrap, Rotated };

struct LabelLayoutInput {
    const std::vector<markup::Run>* runs = nullptr;
    QFont baseFont;            // the label's font; runs in its point size keep its size
    int basePointSize = 8;     // the point size the runs' styles started from
    bool showAccelChar = true; // "&" underlines the next letter
    LabelMode mode = LabelMode::OneLine;
    QSize area;                           // the label's client size
    int offsetY = 0;                      // where the text's top goes (one line, word wrap)
    std::optional<QColor> disabledColour; // set: every piece in this colour
};

struct LabelLayoutResult {
    // The text's extent: along the line and across it, before any turning.
    QSize textSize;
    // The link's area in label coordinates; empty when the caption has none.
    QRect linkRect;
};

// Lays the runs out; draws them when `painter` is set.
LabelLayoutResult LayoutLabel(const LabelLayoutInput& input, QPainter* painter);

// The font of a run: the label's font changed by the run's style. Windows
// face names fall back to the program's faces.
QFont RunFont(const QFont& baseFont, int basePointSize, const markup::TextStyle& style);

QColor ToQColor(markup::ColourValue colour);
markup::ColourValue FromQColor(const QColor& colour);

} // namespace orvena::ui
