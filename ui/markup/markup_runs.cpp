/*
 * Turns a caption into drawable runs in one pass over its tokenized steps. A running copy of the
 * base style is kept: each non-empty piece becomes a text run in the style in force before its
 * tag, and then the tag changes that style. Font style, colour, size and font name tags change
 * only the style; line breaks, tabs with a number and both link tags also add a marker run
 * carrying the style at that point.
 */
#include "ui/markup/markup_runs.h"

#include "ui/markup/markup_tokens.h"

namespace orvena::markup {

std::vector<Run> BuildRuns(std::string_view caption, const TextStyle& base, const LinkLook& link) {
    std::vector<Run> runs;
    TextStyle style = base;
    // Starts as the base colour, so a link end with no link start before it puts back the label's
    // own colour.
    ColourValue savedColour = base.colour;
    for (const Step& step : Tokenize(caption)) {
        if (!step.piece.empty())
            runs.push_back(Run{RunKind::Text, std::string(step.piece), style, 0});
        switch (step.token) {
        case Token::Bold:
            style.font.bold = true;
            break;
        case Token::Italic:
            style.font.italic = true;
            break;
        case Token::Underline:
            style.font.underline = true;
            break;
        case Token::BoldEnd:
            style.font.bold = false;
            break;
        case Token::ItalicEnd:
            style.font.italic = false;
            break;
        case Token::UnderlineEnd:
            style.font.underline = false;
            break;
        case Token::Colour:
            style.colour = step.colour;
            break;
        case Token::Size:
            // A size tag with no number (empty, zero or not digits) leaves the point size as it
            // was.
            if (step.number)
                style.pointSize = *step.number;
            break;
        case Token::FontName:
            if (!step.fontName.empty())
                style.family = std::string(step.fontName);
            break;
        case Token::LineBreak:
            runs.push_back(Run{RunKind::LineBreak, {}, style, 0});
            break;
        case Token::Tab:
            // A tab whose content is not a number adds no run.
            if (step.number)
                runs.push_back(Run{RunKind::Tab, {}, style, *step.number});
            break;
        case Token::LinkStart:
            savedColour = style.colour;
            // The hover flag is read once per build, so the runs must be built again for the link
            // to switch between normal and active colour.
            style.colour = link.hover ? link.active : link.normal;
            style.font = link.style;
            runs.push_back(Run{RunKind::LinkStart, {}, style, 0});
            break;
        case Token::LinkEnd:
            style.colour = savedColour;
            style.font = base.font;
            runs.push_back(Run{RunKind::LinkEnd, {}, style, 0});
            break;
        // Blank and backslash have already put their character into the piece, so there is nothing
        // left to apply.
        case Token::Blank:
        case Token::Backslash:
        case Token::None:
            break;
        }
    }
    return runs;
}

} // namespace orvena::markup
