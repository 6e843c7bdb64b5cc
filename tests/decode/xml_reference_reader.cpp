/*
 * Parses an XML text that must begin with an "<?xml " declaration into a tree of TElement values,
 * and looks values up by slash-separated paths. TTokenizer cuts the text after the declaration
 * into start tags, end tags and trimmed text runs. TTreeBuilder feeds these through a per-level
 * state machine that collects elements in one flat list; when a level closes, its elements move
 * into their parent's Children. TDocument::LoadXml drives both, and GetValue walks the finished
 * tree from the top one step at a time, matching names without ASCII case and decoding entities
 * only for paths of two or more steps.
 */
#include "decode/xml_reference_reader.h"

#include "decode/xml.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace orvena::xml_reference {

namespace {

using TElementList = std::vector<TElement>;

// Every byte up to 0x20 counts as blank, NUL and control bytes included; the cast keeps bytes from
// 0x80 up from reading as negative and so as blank.
bool IsBlank(char byte) {
    return static_cast<unsigned char>(byte) <= 0x20;
}

// Text made only of blanks yields an empty view, since end stops at begin.
std::string_view Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && IsBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

enum class TTokenKind { EndOfInput, StartTag, EndTag, Text };

struct TToken {
    TTokenKind Kind = TTokenKind::EndOfInput;
    std::string_view Value;
};

// Keeps only the element name: cuts at the first blank, which drops attributes, then removes
// everything up to and including the first colon. For "p:q:b k=\"v:w\"" the cut gives "p:q:b" and
// the result is "q:b"; the attribute's colon never counts because it is already cut off. A
// self-closing "x/" stays "x/".
std::string_view BareTagName(std::string_view tagText) {
    std::string_view name = Trim(tagText);
    std::size_t end = 0;
    while (end < name.size() && !IsBlank(name[end]))
        ++end;
    name = name.substr(0, end);
    std::size_t colon = name.find(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name;
}

// Hands out one token per Next call, keeping its place in Position; the token views point into the
// constructor's text, which must outlive them.
class TTokenizer {
public:
    explicit TTokenizer(std::string_view text) : Text(text) {}

    // Returns false on text it cannot tokenize, which the caller treats as a failed load. Reaching
    // the end after the blanks is no failure but an EndOfInput token, returned again on later
    // calls.
    bool Next(TToken& token) {
        while (Position < Text.size() && IsBlank(Text[Position]))
            ++Position;
        std::size_t remaining = Text.size() - Position;
        if (remaining == 0) {
            token = {TTokenKind::EndOfInput, {}};
            return true;
        }
        // A single leftover byte, such as a stray "x" or "<", can form neither a tag nor a text
        // followed by a tag.
        if (remaining == 1)
            return false;
        char first = Text[Position];
        // Text may not start with '/' or '>', so "<a>/v</a>" fails here.
        if (first == '/' || first == '>')
            return false;
        // Text must be followed by a '<'; text that runs to the end of input fails.
        if (first != '<') {
            std::size_t open = Text.find('<', Position);
            if (open == std::string_view::npos)
                return false;
            token = {TTokenKind::Text, Trim(Text.substr(Position, open - Position))};
            Position = open;
            return true;
        }
        // remaining is at least 2 here, so Position + 1 is in range.
        bool isEndTag = Text[Position + 1] == '/';
        std::size_t nameStart = Position + (isEndTag ? 2 : 1);
        std::size_t close = Text.find('>', nameStart);
        if (close == std::string_view::npos)
            return false;
        token = {isEndTag ? TTokenKind::EndTag : TTokenKind::StartTag,
                 BareTagName(Text.substr(nameStart, close - nameStart))};
        Position = close + 1;
        return true;
    }

private:
    std::string_view Text;
    std::size_t Position = 0;
};

// Each blank inside the already trimmed text becomes one space, so "Am\r\nHang\tweg" becomes "Am
// Hang weg" with two spaces.
void AssignValue(std::string& value, std::string_view text) {
    value = text;
    for (char& byte : value) {
        if (IsBlank(byte))
            byte = ' ';
    }
}

// Checks the first six bytes against "<?xml " ignoring ASCII case, with any blank byte accepted
// for the space: "<?XML\t" passes, while "<?xml?>" and "<?xsl " do not.
bool StartsWithDeclaration(std::string_view text) {
    constexpr std::string_view kDeclaration = "<?xml ";
    if (text.size() < kDeclaration.size())
        return false;
    for (std::size_t index = 0; index < kDeclaration.size(); ++index) {
        char byte = text[index];
        if (IsBlank(byte))
            byte = ' ';
        else if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
        if (byte != kDeclaration[index])
            return false;
    }
    return true;
}

enum class TSequenceState { BetweenElements, AfterStartTag, AfterText };

// Builds the tree without recursion. Open is a stack with one entry per level, and its bottom
// entry is the top level, which is never popped. Each level's elements sit at the tail of
// Collected from FirstElement on, and the element they belong to sits just before them.
class TTreeBuilder {
public:
    TTreeBuilder() { Open.push_back({0, TSequenceState::BetweenElements, {}, {}}); }

    // Closes every level still open even after a failure, so topLevel receives the tree as far as
    // it was built. Collected is moved out, so a builder serves one Parse.
    bool Parse(std::string_view text, TElementList& topLevel) {
        bool parsed = ParseTokens(text);
        while (Open.size() > 1)
            CloseSequence();
        topLevel = std::move(Collected);
        return parsed;
    }

private:
    // PendingName and PendingText hold the current element until its content is known; both are
    // views into the parsed text.
    struct TOpenSequence {
        std::size_t FirstElement;
        TSequenceState State;
        std::string_view PendingName;
        std::string_view PendingText;
    };

    std::vector<TOpenSequence> Open;
    TElementList Collected;

    void AddElement(std::string_view name, std::string_view text) {
        TElement& element = Collected.emplace_back();
        element.TagName = name;
        AssignValue(element.Value, text);
    }

    // Called right after the parent was added, so FirstElement is at least 1 and the parent is
    // Collected[FirstElement - 1].
    void OpenSequence(std::string_view firstName) {
        Open.push_back({Collected.size(), TSequenceState::AfterStartTag, firstName, {}});
    }

    // Moves the innermost level's elements, in document order, into the Children of the element
    // just before them, then pops the level. For Collected [r, a, b] with FirstElement 1, r gets
    // children [a, b] and Collected becomes [r].
    void CloseSequence() {
        std::size_t firstElement = Open.back().FirstElement;
        auto first = Collected.begin() + static_cast<std::ptrdiff_t>(firstElement);
        TElementList children(std::make_move_iterator(first),
                              std::make_move_iterator(Collected.end()));
        Collected.erase(first, Collected.end());
        Collected[firstElement - 1].Children = std::move(children);
        Open.pop_back();
    }

    // Returns true only when end of input arrives between elements at the top level; every other
    // ending returns false and leaves the partial state for Parse to close.
    bool ParseTokens(std::string_view text) {
        TTokenizer tokenizer(text);
        TToken token;
        while (true) {
            if (!tokenizer.Next(token))
                return false;
            // Taken anew each round because OpenSequence and CloseSequence change Open and may
            // move its entries.
            TOpenSequence& sequence = Open.back();
            bool topLevelSequence = Open.size() == 1;
            switch (sequence.State) {
            case TSequenceState::BetweenElements:
                switch (token.Kind) {
                case TTokenKind::StartTag:
                    sequence.PendingName = token.Value;
                    sequence.State = TSequenceState::AfterStartTag;
                    break;
                // End of input with a child level still open, as in "<r><a>v</a>", fails.
                case TTokenKind::EndOfInput:
                    return topLevelSequence;
                // The end tag closes the level of children; its name is never compared with the
                // start tag's.
                case TTokenKind::EndTag:
                    if (topLevelSequence)
                        return false;
                    CloseSequence();
                    break;
                case TTokenKind::Text:
                    return false;
                }
                break;
            case TSequenceState::AfterStartTag:
                switch (token.Kind) {
                case TTokenKind::Text:
                    sequence.PendingText = token.Value;
                    sequence.State = TSequenceState::AfterText;
                    break;
                // A start tag straight after another makes the first one a parent with an empty
                // value. State is set before OpenSequence because push_back may reallocate Open
                // and leave sequence dangling.
                case TTokenKind::StartTag:
                    AddElement(sequence.PendingName, {});
                    sequence.State = TSequenceState::BetweenElements;
                    OpenSequence(token.Value);
                    break;
                case TTokenKind::EndTag:
                    AddElement(sequence.PendingName, {});
                    sequence.State = TSequenceState::BetweenElements;
                    break;
                case TTokenKind::EndOfInput:
                    return false;
                }
                break;
            // Once an element has text, start tags and further text are skipped up to the next end
            // tag, which closes the element with its first text only: "<a>v<b>w</a>" gives a the
            // value "v".
            case TSequenceState::AfterText:
                switch (token.Kind) {
                case TTokenKind::EndTag:
                    AddElement(sequence.PendingName, sequence.PendingText);
                    sequence.State = TSequenceState::BetweenElements;
                    break;
                case TTokenKind::StartTag:
                case TTokenKind::Text:
                    break;
                case TTokenKind::EndOfInput:
                    return false;
                }
                break;
            }
        }
    }
};

char AsciiLower(char byte) {
    return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte;
}

// Compares byte for byte, folding only A to Z; bytes from 0x80 up must match exactly.
bool SameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    for (std::size_t index = 0; index < left.size(); ++index) {
        if (AsciiLower(left[index]) != AsciiLower(right[index]))
            return false;
    }
    return true;
}

struct TPathStep {
    std::string_view Name;
    int Index = 1;
};

// Reads a trailing one-digit index in brackets: "Anschrift[2]" gives the name "Anschrift" and
// index 2. "Anschrift[12]" and "Anschrift[x]" stay whole names and so match no element named
// Anschrift; index 0 is kept but never found.
TPathStep ParsePathStep(std::string_view part) {
    std::size_t size = part.size();
    if (size >= 3 && part[size - 1] == ']' && part[size - 3] == '[' && part[size - 2] >= '0' &&
        part[size - 2] <= '9')
        return {part.substr(0, size - 3), part[size - 2] - '0'};
    return {part, 1};
}

// Returns the step.Index-th sibling with a matching name, counting from 1, or nullptr if there are
// fewer.
const TElement* FindElement(const TElementList& elements, TPathStep step) {
    int count = 0;
    for (const TElement& element : elements) {
        if (SameName(element.TagName, step.Name) && ++count == step.Index)
            return &element;
    }
    return nullptr;
}

} // namespace

// Elements is cleared first, so a text rejected at the declaration leaves an empty tree, while one
// rejected later keeps what Parse built. The declaration ends at its first '>', whatever lies
// before it.
bool TDocument::LoadXml(std::string_view text) {
    Elements.clear();
    std::string_view trimmed = Trim(text);
    if (!StartsWithDeclaration(trimmed))
        return false;
    std::size_t declarationEnd = trimmed.find('>');
    if (declarationEnd == std::string_view::npos)
        return false;
    TTreeBuilder builder;
    return builder.Parse(Trim(trimmed.substr(declarationEnd + 1)), Elements);
}

// Each step picks one element among the current candidates and descends only into its children,
// never backtracking to a later sibling. An empty path, an empty step as in "a//b", or an
// unmatched step gives an empty string.
std::string TDocument::GetValue(std::string_view path) const {
    std::string_view rest = Trim(path);
    if (rest.empty())
        return {};
    const TElementList* candidates = &Elements;
    const TElement* found = nullptr;
    bool severalParts = false;
    while (true) {
        std::size_t slash = rest.find('/');
        // Each step is trimmed as a whole, so "Anschrift [2]" keeps the blank in the name
        // "Anschrift " and matches nothing.
        std::string_view part = Trim(rest.substr(0, slash));
        found = FindElement(*candidates, ParsePathStep(part));
        if (found == nullptr)
            return {};
        if (slash == std::string_view::npos)
            break;
        severalParts = true;
        candidates = &found->Children;
        rest.remove_prefix(slash + 1);
    }
    // An element with children was added with an empty value, so a path ending there gives an
    // empty string. A single step returns the stored value undecoded.
    return severalParts ? DecodeEntities(found->Value) : found->Value;
}

} // namespace orvena::xml_reference
