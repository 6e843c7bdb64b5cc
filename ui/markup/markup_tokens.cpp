/*
 * Splits captions into steps by finding, from a given offset, the earliest tag of a fixed table in
 * a lower-cased copy of the caption, then building a step from the text in front of it and the
 * tag's parsed value. A Scanner holds the caption, that copy and the next known position of each
 * tag; Tokenize uses one scanner for the whole caption and feeds it offsets that only grow, so
 * each tag is searched again only once its remembered hit lies behind the offset. NextStep builds
 * a fresh scanner for a single step. AcceleratorOf is separate from the tag rules.
 */
#include "ui/markup/markup_tokens.h"

#include <array>
#include <string>

namespace orvena::markup {
namespace {

// Must equal the number of Token values before None, because a table index is cast straight to
// Token.
constexpr std::size_t kTokenCount = 15;

// Lower-case forms, in table order.
constexpr std::array<std::string_view, kTokenCount> kTags = {
    "<b>", "<i>",  "<u>", "</b>", "</i>", "</u>", "<#", " ",
    "<s",  "<br>", "<\"", "<a>",  "</a>", "<t",   "\\",
};

constexpr std::size_t kColourTagLength = 9; // "<#" + six digits + ">"
// Tab positions saturate at this magnitude in either direction.
constexpr int kMaxTabMagnitude = 1'000'000;

std::string LowerAscii(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lowered;
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Leading blanks skipped; anything but hexadecimal digits after them, or no
// digits at all, is black.
std::uint32_t ParseColour(std::string_view digits) {
    // Build passes at most six characters here, so the value fits in 24 bits; a run of blanks only
    // gives 0.
    std::size_t i = 0;
    while (i < digits.size() && digits[i] == ' ')
        ++i;
    if (i == digits.size())
        return 0;
    std::uint32_t value = 0;
    for (; i < digits.size(); ++i) {
        const int digit = HexDigitValue(digits[i]);
        if (digit < 0)
            return 0;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Plain decimal digits, saturating at `limit`; none when empty or not digits.
std::optional<int> ParseDigits(std::string_view digits, int limit) {
    if (digits.empty())
        return std::nullopt;
    int value = 0;
    for (const char c : digits) {
        if (!IsDigit(c))
            return std::nullopt;
        // The value is clamped after every digit, so it never overflows int: with limit 255,
        // "9999" goes 9, 99, 255 (from 999), then 2559 is clamped back to 255.
        value = value * 10 + (c - '0');
        if (value > limit)
            value = limit;
    }
    return value;
}

std::optional<int> ParseSize(std::string_view digits) {
    const auto size = ParseDigits(digits, kMaxFontSize);
    // Zero is refused as a size, so "<s0>" leaves the size unchanged.
    if (!size || *size == 0)
        return std::nullopt;
    return size;
}

std::optional<int> ParseTab(std::string_view digits) {
    // Only one leading minus is taken: "-" alone leaves no digits and gives none, "--5" gives none
    // because "-5" is not all digits.
    const bool negative = !digits.empty() && digits.front() == '-';
    const auto magnitude = ParseDigits(negative ? digits.substr(1) : digits, kMaxTabMagnitude);
    if (!magnitude)
        return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text), lowered_(LowerAscii(text)) {
        // kUnknown differs from npos so that "not found" can be remembered too: a stored npos is
        // never below any offset and is kept, since the tag cannot appear later either.
        found_.fill(kUnknown);
    }

    Step Next(std::size_t offset) {
        Step step;
        if (offset >= text_.size())
            return step;
        std::size_t best = std::string_view::npos;
        std::size_t bestToken = kTokenCount;
        for (std::size_t t = 0; t < kTokenCount; ++t) {
            const std::size_t at = Find(t, offset);
            // Strict comparison: at equal positions the tag earlier in the table keeps the win.
            if (at < best) {
                best = at;
                bestToken = t;
            }
        }
        if (bestToken == kTokenCount) {
            step.piece = text_.substr(offset);
            step.length = step.piece.size();
            return step;
        }
        return Build(static_cast<Token>(bestToken), offset, best);
    }

private:
    static constexpr std::size_t kUnknown = std::string_view::npos - 1;

    // The next occurrence of a tag at or after `offset`, remembered so that a
    // long caption is not searched again for every piece.
    std::size_t Find(std::size_t token, std::size_t offset) {
        std::size_t& at = found_[token];
        // A remembered hit is searched again only when it lies behind the offset, which needs
        // offsets that never go back.
        if (at == kUnknown || at < offset)
            at = lowered_.find(kTags[token], offset);
        return at;
    }

    Step Build(Token token, std::size_t offset, std::size_t at) const {
        Step step;
        const std::size_t before = at - offset;
        const std::size_t tagLength = kTags[static_cast<std::size_t>(token)].size();
        step.piece = text_.substr(offset, before);
        step.token = token;
        step.length = before + tagLength;
        switch (token) {
        case Token::Blank:
        case Token::Backslash:
            step.piece = text_.substr(offset, before + 1);
            break;
        case Token::LineBreak:
            // Text in front of a line break is given alone; the next step then starts at "<br>"
            // with an empty piece and the LineBreak token.
            if (before > 0) {
                step.token = Token::None;
                step.length = before;
            }
            break;
        case Token::Colour:
            // The digits are taken from the original text; HexDigitValue accepts both letter
            // cases.
            if (at + kColourTagLength > text_.size() || text_[at + kColourTagLength - 1] != '>')
                return AsText(offset, at);
            step.colour = ParseColour(text_.substr(at + 2, 6));
            step.length = before + kColourTagLength;
            break;
        case Token::Size:
        case Token::Tab: {
            // Content runs to the first later ">": for "ab<s12>" at offset 0, at is 2, close is 6,
            // content "12", length 7.
            const std::size_t close = text_.find('>', at + 2);
            if (close == std::string_view::npos)
                return AsText(offset, at);
            const std::string_view content = text_.substr(at + 2, close - at - 2);
            step.number = token == Token::Size ? ParseSize(content) : ParseTab(content);
            step.length = close + 1 - offset;
            break;
        }
        case Token::FontName: {
            // The font name ends at the first "\">" after the opening.
            const std::size_t close = text_.find("\">", at + 2);
            if (close == std::string_view::npos)
                return AsText(offset, at);
            step.fontName = text_.substr(at + 2, close - at - 2);
            step.length = close + 2 - offset;
            break;
        }
        default:
            break;
        }
        return step;
    }

    // An unclosed tag: its two opening characters are drawn as they stand.
    Step AsText(std::size_t offset, std::size_t at) const {
        Step step;
        // Taking the two opening characters into the piece moves the offset past the tag, so the
        // same opening is not found again at the same spot.
        step.piece = text_.substr(offset, at - offset + 2);
        step.length = step.piece.size();
        return step;
    }

    std::string_view text_;
    std::string lowered_;
    std::array<std::size_t, kTokenCount> found_{};
};

// Continuation bytes and ASCII count as one byte; the lead byte's high bits give the sequence
// length.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

Step NextStep(std::string_view rest) {
    return Scanner(rest).Next(0);
}

std::vector<Step> Tokenize(std::string_view caption) {
    std::vector<Step> steps;
    Scanner scanner(caption);
    std::size_t offset = 0;
    // Every step taken before the end is at least one character long, so the loop always reaches
    // the end.
    while (offset < caption.size()) {
        Step step = scanner.Next(offset);
        offset += step.length;
        steps.push_back(step);
    }
    return steps;
}

std::string_view AcceleratorOf(std::string_view caption) {
    // A "&&" is skipped as a literal ampersand; an "&" as the last character gives no accelerator.
    for (std::size_t i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != '&')
            continue;
        if (caption[i + 1] == '&') {
            ++i;
            continue;
        }
        const std::size_t length = Utf8SequenceLength(static_cast<unsigned char>(caption[i + 1]));
        // substr clamps the length when a multi-byte sequence is cut off by the end of the
        // caption.
        return caption.substr(i + 1, length);
    }
    return {};
}

} // namespace orvena::markup
