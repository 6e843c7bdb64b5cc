#include "ui/markup/markup_runs.h"
#include "ui/markup/markup_tokens.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena::markup {
namespace {

const char* TokenName(Token token) {
    static constexpr const char* kNames[] = {"Bold",      "Italic",       "Underline", "BoldEnd",
                                             "ItalicEnd", "UnderlineEnd", "Colour",    "Blank",
                                             "Size",      "LineBreak",    "Font",      "LinkStart",
                                             "LinkEnd",   "Tab",          "Backslash", ""};
    return kNames[static_cast<int>(token)];
}

// "[piece]Token=value": compact enough for a table of whole captions.
std::string Describe(const Step& step) {
    std::string text = "[" + std::string(step.piece) + "]" + TokenName(step.token);
    if (step.token == Token::Colour) {
        char digits[8];
        std::snprintf(digits, sizeof digits, "=%06x", static_cast<unsigned>(step.colour));
        text += digits;
    } else if ((step.token == Token::Size || step.token == Token::Tab) && step.number) {
        text += "=" + std::to_string(*step.number);
    } else if (step.token == Token::FontName) {
        text += "=" + std::string(step.fontName);
    }
    return text;
}

struct TokenCase {
    const char* caption;
    std::vector<std::string> steps;
};

class TokenizeTable : public testing::TestWithParam<TokenCase> {};

TEST_P(TokenizeTable, StepsAndLengths) {
    const TokenCase& c = GetParam();
    const std::vector<Step> steps = Tokenize(c.caption);
    std::vector<std::string> described;
    std::size_t total = 0;
    for (const Step& step : steps) {
        described.push_back(Describe(step));
        total += step.length;
    }
    EXPECT_EQ(described, c.steps);
    EXPECT_EQ(total, std::string_view(c.caption).size());
}

INSTANTIATE_TEST_SUITE_P(
    Captions, TokenizeTable,
    testing::Values(
        TokenCase{"", {}}, TokenCase{"plain", {"[plain]"}},
        TokenCase{"<unknown> tag", {"[<unknown> ]Blank", "[tag]"}}, TokenCase{"<b", {"[<b]"}},
        // Blanks and backslashes end a piece and belong to it.
        TokenCase{"Hello World", {"[Hello ]Blank", "[World]"}},
        TokenCase{"C:\\data", {"[C:\\]Backslash", "[data]"}},
        // Tags in any letter case.
        TokenCase{"<B>bold</B>", {"[]Bold", "[bold]BoldEnd"}},
        TokenCase{"a<I>b</i><u>c</U>",
                  {"[a]Italic", "[b]ItalicEnd", "[]Underline", "[c]UnderlineEnd"}},
        TokenCase{"<a>link</A>", {"[]LinkStart", "[link]LinkEnd"}},
        // A line break with text in front leaves the tag for the next step.
        TokenCase{"x<br>y", {"[x]", "[]LineBreak", "[y]"}},
        TokenCase{"<BR><br>", {"[]LineBreak", "[]LineBreak"}},
        TokenCase{"Text<br>", {"[Text]", "[]LineBreak"}},
        // Colours: red in the lowest byte, blanks in front allowed, anything
        // else black; a tag without ">" in ninth place is text.
        TokenCase{"<#0000FF>red", {"[]Colour=0000ff", "[red]"}},
        TokenCase{"<#  ff00>g", {"[]Colour=00ff00", "[g]"}},
        TokenCase{"<#12345G>x", {"[]Colour=000000", "[x]"}},
        TokenCase{"<#      >x", {"[]Colour=000000", "[x]"}},
        TokenCase{"<#12>x", {"[<#]", "[12>x]"}}, TokenCase{"a<#1234", {"[a<#]", "[1234]"}},
        // Sizes: capped at 255; empty, zero or not a number change nothing;
        // no ">" makes the tag text.
        TokenCase{"<s12>big", {"[]Size=12", "[big]"}}, TokenCase{"<S300>", {"[]Size=255"}},
        TokenCase{"<s99999999999999>", {"[]Size=255"}}, TokenCase{"<s>x", {"[]Size", "[x]"}},
        TokenCase{"<s0>x", {"[]Size", "[x]"}}, TokenCase{"<sabc>x", {"[]Size", "[x]"}},
        TokenCase{"<s12 open", {"[<s]", "[12 ]Blank", "[open]"}},
        // Tabs may be negative.
        TokenCase{"<t120>x", {"[]Tab=120", "[x]"}}, TokenCase{"a<T-40>x", {"[a]Tab=-40", "[x]"}},
        TokenCase{"<tx>y", {"[]Tab", "[y]"}},
        // Font names run to the closing quote and ">", blanks included.
        TokenCase{"<\"Courier New\">mono", {"[]Font=Courier New", "[mono]"}},
        TokenCase{"<\"\">x", {"[]Font=", "[x]"}}, TokenCase{"<\"Arial", {"[<\"]", "[Arial]"}},
        // The earliest tag wins, whatever its place in the table.
        TokenCase{"a <b>c", {"[a ]Blank", "[]Bold", "[c]"}},
        TokenCase{"x</a><a>", {"[x]LinkEnd", "[]LinkStart"}}));

TEST(MarkupNextStep, LeavesLineBreakBehindText) {
    const Step step = NextStep("ab<br>cd");
    EXPECT_EQ(step.piece, "ab");
    EXPECT_EQ(step.token, Token::None);
    EXPECT_EQ(step.length, 2u);
    EXPECT_EQ(NextStep("").length, 0u);
}

TEST(MarkupAccelerator, FindsTheLetterAfterASingleAmpersand) {
    EXPECT_EQ(AcceleratorOf("&Ja"), "J");
    EXPECT_EQ(AcceleratorOf("Sch&ließen"), "l");
    EXPECT_EQ(AcceleratorOf("&\xC3\x9C"
                            "ber"),
              "\xC3\x9C"); // a two-byte letter
    EXPECT_EQ(AcceleratorOf("a&&b"), "");
    EXPECT_EQ(AcceleratorOf("a&&&b"), "b");
    EXPECT_EQ(AcceleratorOf("end&"), "");
    EXPECT_EQ(AcceleratorOf("none"), "");
}

// testing::Test has a member named Run.
using MarkupRun = Run;

class MarkupRuns : public testing::Test {
protected:
    static constexpr ColourValue kBaseColour = MakeColour(0x11, 0x22, 0x33);
    static constexpr ColourValue kRed = MakeColour(0xFF, 0, 0);

    TextStyle Base() const {
        TextStyle base;
        base.colour = kBaseColour;
        base.pointSize = 8;
        return base;
    }
    TextStyle With(FontStyle font, ColourValue colour) const {
        TextStyle style = Base();
        style.font = font;
        style.colour = colour;
        return style;
    }
    static MarkupRun Text(const char* text, TextStyle style) {
        return MarkupRun{RunKind::Text, text, std::move(style), 0};
    }
    static MarkupRun Marker(RunKind kind, TextStyle style) {
        return MarkupRun{kind, {}, std::move(style), 0};
    }
};

TEST_F(MarkupRuns, StyleTagsApplyToWhatFollows) {
    const std::vector<MarkupRun> runs = BuildRuns("<b>A</b> B", Base(), LinkLook{});
    const std::vector<MarkupRun> expected = {Text("A", With({true, false, false}, kBaseColour)),
                                             Text(" ", Base()), Text("B", Base())};
    EXPECT_EQ(runs, expected);
}

TEST_F(MarkupRuns, LinkTakesItsLookAndGivesBackColourAndBaseStyle) {
    LinkLook link;
    const FontStyle linkStyle{true, false, true};
    const std::vector<MarkupRun> runs = BuildRuns("<i><#0000FF>x<a>z</a>w", Base(), link);
    const FontStyle italic{false, true, false};
    const std::vector<MarkupRun> expected = {
        Text("x", With(italic, kRed)),
        Marker(RunKind::LinkStart, With(linkStyle, link.normal)),
        Text("z", With(linkStyle, link.normal)),
        // The colour from before the link, but the label's own style: the
        // italic from before the link is gone.
        Marker(RunKind::LinkEnd, With({}, kRed)),
        Text("w", With({}, kRed)),
    };
    EXPECT_EQ(runs, expected);

    link.hover = true;
    const std::vector<MarkupRun> hovered = BuildRuns("<a>z</a>", Base(), link);
    ASSERT_EQ(hovered.size(), 3u);
    EXPECT_EQ(hovered[1].style.colour, link.active);
}

TEST_F(MarkupRuns, SizeFontBreakAndTab) {
    const std::vector<MarkupRun> runs =
        BuildRuns("<s300><\"Courier\">a<br><t-5><tq>b<s>c", Base(), LinkLook{});
    ASSERT_EQ(runs.size(), 5u);
    EXPECT_EQ(runs[0].style.pointSize, 255);
    EXPECT_EQ(runs[0].style.family, "Courier");
    EXPECT_EQ(runs[1].kind, RunKind::LineBreak);
    EXPECT_EQ(runs[2].kind, RunKind::Tab);
    EXPECT_EQ(runs[2].tab, -5);
    EXPECT_EQ(runs[3].text, "b"); // "<tq>" gave no tab
    EXPECT_EQ(runs[4].text, "c");
    EXPECT_EQ(runs[4].style.pointSize, 255); // "<s>" left the size
}

} // namespace
} // namespace orvena::markup
