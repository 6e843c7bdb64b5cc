#include "decode/xml.h"

#include "decode/xml_tokenizer.h"

#include <cstddef>
#include <iterator>
#include <utility>

namespace orvena {

namespace {

using TElementList = std::vector<TXMLElement>;

bool AnyHasChildren(const TElementList& elements) {
    for (const TXMLElement& element : elements) {
        if (!element.Children.empty())
            return true;
    }
    return false;
}

// Tears a tree down without recursion, so that a deeply nested document
// cannot exhaust the stack: lists of children wait on a stack of their own and
// every element is destroyed only after its children were taken away.
void DestroyElements(TElementList& elements) {
    if (!AnyHasChildren(elements))
        return;
    std::vector<TElementList> lists;
    lists.push_back(std::move(elements));
    while (!lists.empty()) {
        TElementList& list = lists.back();
        if (list.empty()) {
            lists.pop_back();
            continue;
        }
        TElementList children = std::move(list.back().Children);
        list.pop_back();
        if (!children.empty())
            lists.push_back(std::move(children));
    }
}

// Values keep their inner blanks, each byte below 0x20 read as a space.
void AssignValue(std::string& value, std::string_view text) {
    value = text;
    for (char& byte : value) {
        if (IsXmlBlank(byte))
            byte = ' ';
    }
}

bool StartsWithDeclaration(std::string_view text) {
    constexpr std::string_view kDeclaration = "<?xml ";
    if (text.size() < kDeclaration.size())
        return false;
    for (std::size_t index = 0; index < kDeclaration.size(); ++index) {
        char byte = text[index];
        if (IsXmlBlank(byte))
            byte = ' ';
        else if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
        if (byte != kDeclaration[index])
            return false;
    }
    return true;
}

enum class TSequenceState { BetweenElements, AfterStartTag, AfterText };

// Builds the tree of nested sibling sequences without recursion. The open
// sequences live on an explicit stack, and their elements collect on one
// shared list until their sequence closes; each list of children is then
// allocated once at its final size instead of growing element by element.
class TTreeBuilder {
public:
    TTreeBuilder() { Open.push_back({0, TSequenceState::BetweenElements, {}, {}}); }

    // Runs the sequence state machine over all tokens; the elements built,
    // also after a failure, end up in topLevel.
    bool Parse(std::string_view text, TElementList& topLevel) {
        bool parsed = ParseTokens(text);
        while (Open.size() > 1)
            CloseSequence();
        topLevel = std::move(Collected);
        return parsed;
    }

private:
    // Names and texts waiting to be used are views into the document text.
    // The element owning a nested sequence sits on the shared list right
    // before the sequence's first element.
    struct TOpenSequence {
        std::size_t FirstElement;
        TSequenceState State;
        std::string_view PendingName;
        std::string_view PendingText;
    };

    std::vector<TOpenSequence> Open;
    TElementList Collected;

    void AddElement(std::string_view name, std::string_view text) {
        TXMLElement& element = Collected.emplace_back();
        element.TagName = name;
        AssignValue(element.Value, text);
    }

    void OpenSequence(std::string_view firstName) {
        Open.push_back({Collected.size(), TSequenceState::AfterStartTag, firstName, {}});
    }

    void CloseSequence() {
        std::size_t firstElement = Open.back().FirstElement;
        auto first = Collected.begin() + static_cast<std::ptrdiff_t>(firstElement);
        std::vector<TXMLElement> children(std::make_move_iterator(first),
                                          std::make_move_iterator(Collected.end()));
        Collected.erase(first, Collected.end());
        Collected[firstElement - 1].Children = std::move(children);
        Open.pop_back();
    }

    bool ParseTokens(std::string_view text) {
        TXmlTokenizer tokenizer(text);
        TXmlToken token;
        while (true) {
            if (!tokenizer.Next(token))
                return false;
            TOpenSequence& sequence = Open.back();
            bool topLevelSequence = Open.size() == 1;
            switch (sequence.State) {
            case TSequenceState::BetweenElements:
                switch (token.Kind) {
                case TXmlTokenKind::StartTag:
                    sequence.PendingName = token.Value;
                    sequence.State = TSequenceState::AfterStartTag;
                    break;
                case TXmlTokenKind::EndOfInput:
                    return topLevelSequence;
                case TXmlTokenKind::EndTag:
                    // The parent's end tag.
                    if (topLevelSequence)
                        return false;
                    CloseSequence();
                    break;
                case TXmlTokenKind::Text:
                    return false;
                }
                break;
            case TSequenceState::AfterStartTag:
                switch (token.Kind) {
                case TXmlTokenKind::Text:
                    sequence.PendingText = token.Value;
                    sequence.State = TSequenceState::AfterText;
                    break;
                case TXmlTokenKind::StartTag:
                    AddElement(sequence.PendingName, {});
                    sequence.State = TSequenceState::BetweenElements;
                    OpenSequence(token.Value);
                    break;
                case TXmlTokenKind::EndTag:
                    AddElement(sequence.PendingName, {});
                    sequence.State = TSequenceState::BetweenElements;
                    break;
                case TXmlTokenKind::EndOfInput:
                    return false;
                }
                break;
            case TSequenceState::AfterText:
                switch (token.Kind) {
                case TXmlTokenKind::EndTag:
                    AddElement(sequence.PendingName, sequence.PendingText);
                    sequence.State = TSequenceState::BetweenElements;
                    break;
                case TXmlTokenKind::StartTag:
                case TXmlTokenKind::Text:
                    // Mixed content is not supported: what follows a leaf's
                    // text up to the next end tag is skipped.
                    break;
                case TXmlTokenKind::EndOfInput:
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

bool SameName(std::string_view left, std::string_view right) {
    if (left.size() != right.size())
        return false;
    // Documents spell their names as the paths do, so one block compare
    // settles nearly every match before the byte-wise comparison.
    if (left == right)
        return true;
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

// "Name[d]" with a single digit d selects the d-th element of that name.
TPathStep ParsePathStep(std::string_view part) {
    std::size_t size = part.size();
    if (size >= 3 && part[size - 1] == ']' && part[size - 3] == '[' && part[size - 2] >= '0' &&
        part[size - 2] <= '9')
        return {part.substr(0, size - 3), part[size - 2] - '0'};
    return {part, 1};
}

const TXMLElement* FindElement(const TElementList& elements, TPathStep step) {
    int count = 0;
    for (const TXMLElement& element : elements) {
        if (SameName(element.TagName, step.Name) && ++count == step.Index)
            return &element;
    }
    return nullptr;
}

} // namespace

TXMLElement::TXMLElement(std::string tagName, std::string value)
    : TagName(std::move(tagName)), Value(std::move(value)) {}

TXMLElement::~TXMLElement() {
    DestroyElements(Children);
}

TXMLDocument::~TXMLDocument() {
    DestroyElements(Elements);
}

bool TXMLDocument::LoadXml(ByteView text) {
    DestroyElements(Elements);
    Elements.clear();
    std::string_view trimmed = TrimXmlBlanks(text);
    if (!StartsWithDeclaration(trimmed))
        return false;
    std::size_t declarationEnd = trimmed.find('>');
    if (declarationEnd == std::string_view::npos)
        return false;
    TTreeBuilder builder;
    return builder.Parse(TrimXmlBlanks(trimmed.substr(declarationEnd + 1)), Elements);
}

std::string TXMLDocument::GetValue(std::string_view path) const {
    std::string_view rest = TrimXmlBlanks(path);
    if (rest.empty())
        return {};
    const TElementList* candidates = &Elements;
    const TXMLElement* found = nullptr;
    bool severalParts = false;
    while (true) {
        std::size_t slash = rest.find('/');
        std::string_view part = TrimXmlBlanks(rest.substr(0, slash));
        found = FindElement(*candidates, ParsePathStep(part));
        if (found == nullptr)
            return {};
        if (slash == std::string_view::npos)
            break;
        severalParts = true;
        candidates = &found->Children;
        rest.remove_prefix(slash + 1);
    }
    return severalParts ? DecodeEntities(found->Value) : found->Value;
}

} // namespace orvena
