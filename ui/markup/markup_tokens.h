#pragma once

// The markup of the program's texts, split into pieces and tags. Plain C++:
// the label widget draws what this produces, and the rules can be tested
// without a display.
//
// A caption is read from the front. At each step the earliest of these tags
// is looked for, without regard to letter case; at equal positions the one
// listed first wins:
//   <b> <i> <u> </b> </i> </u>   font style on and off
//   <#xxxxxx>                    colour: six hexadecimal digits read as one
//                                colour value with red in the lowest byte, so
//                                the digits are blue, green, red ("<#0000FF>"
//                                is red)
//   " "                          a blank ends a piece and belongs to it
//   <sN>                         font size N points, at most 255
//   <br>                         line break
//   <"name">                     font name
//   <a> </a>                     link start and end
//   <tN>                         pen to horizontal position N pixels
//   "\"                          a backslash ends a piece and belongs to it
// The text in front of a tag is the piece drawn with the style in force
// before it. Texts are UTF-8; tags are ASCII, so pieces never split a
// character.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace orvena::markup {

// In the order in which equal positions are decided.
enum class Token : std::uint8_t {
    Bold,
    Italic,
    Underline,
    BoldEnd,
    ItalicEnd,
    UnderlineEnd,
    Colour,
    Blank,
    Size,
    LineBreak,
    FontName,
    LinkStart,
    LinkEnd,
    Tab,
    Backslash,
    None, // no tag: the piece is all there was, or the tag was left as text
};

inline constexpr int kMaxFontSize = 255;

struct Step {
    std::string_view piece; // text to draw before the tag takes effect
    Token token = Token::None;
    std::size_t length = 0;   // characters of the input this step used
    std::uint32_t colour = 0; // Colour: red in the lowest byte; 0 when malformed
    // Size: the point size (1..255), none when the tag is empty or not a
    // number. Tab: the position in pixels (may be negative), none when the
    // tag is not a number.
    std::optional<int> number;
    std::string_view fontName; // FontName: empty when the tag names none
};

// One step over the rest of a caption. An empty rest gives an empty step of
// length 0.
//
// Rules beyond the tag table:
// - "<br>" with text in front gives that text as the piece, token None, and
//   leaves the "<br>" for the next step.
// - The colour digits are read after leading blanks; any other character
//   among the six makes the colour 0 (black).
// - A tag that is not closed where it must be ("<#" without ">" as its ninth
//   character, "<s" or "<t" without a later ">", "<\"" without a later "\">")
//   is text: its first two characters end the piece, token None.
// - "<s0>", a "<s"/"<t" whose content is not a number, and "<\"\">" change
//   nothing; the tag is still consumed.
Step NextStep(std::string_view rest);

// Every step of a caption, in order; each step's piece and tag follow the
// previous one directly, so their lengths add up to the caption's.
std::vector<Step> Tokenize(std::string_view caption);

// The character after the first "&" that is not part of "&&" (UTF-8, one
// character), or empty when the caption has no accelerator.
std::string_view AcceleratorOf(std::string_view caption);

} // namespace orvena::markup
