#pragma once

// The markup of a caption turned into what the label draws: runs of text
// with their style, line breaks, tab positions and the link's start and end.
// The style bookkeeping is kept here, apart from drawing, so that it can be
// tested without a display.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvena::markup {

struct FontStyle {
    bool bold = false;
    bool italic = false;
    bool underline = false;
    friend bool operator==(const FontStyle&, const FontStyle&) = default;
};

// A colour value with red in the lowest byte, then green, then blue.
using ColourValue = std::uint32_t;

constexpr ColourValue MakeColour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) {
    return ColourValue{red} | (ColourValue{green} << 8) | (ColourValue{blue} << 16);
}

struct TextStyle {
    FontStyle font;
    ColourValue colour = 0;
    int pointSize = 8;
    std::string family;
    friend bool operator==(const TextStyle&, const TextStyle&) = default;
};

struct LinkLook {
    ColourValue normal = MakeColour(0, 0, 128);
    ColourValue active = MakeColour(0, 0, 255);
    FontStyle style{true, false, true};
    bool hover = false; // the mouse is over the link: draw it active
};

enum class RunKind : std::uint8_t { Text, LineBreak, Tab, LinkStart, LinkEnd };

struct Run {
    RunKind kind = RunKind::Text;
    std::string text; // Text
    TextStyle style;  // Text: the style to draw with
    int tab = 0;      // Tab: the pen position in pixels
    friend bool operator==(const Run&, const Run&) = default;
};

// The runs of a caption drawn in the label's own style `base`. Empty pieces
// give no run. A link start remembers the colour in force and switches to
// the link's colour and style; a link end brings back that colour and the
// base's font style (not the style in force before the link).
std::vector<Run> BuildRuns(std::string_view caption, const TextStyle& base, const LinkLook& link);

} // namespace orvena::markup
