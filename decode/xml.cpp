#include "decode/xml.h"

#include "decode/xml_parse.h"
#include "decode/xml_path.h"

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

// Elements collect on one shared list until their sequence closes; each list
// of children is then allocated once at its final size instead of growing
// element by element. The element owning a sequence sits on the list right
// before the sequence's first element.
class TElementStore {
public:
    struct TSequence {
        std::size_t FirstElement = 0;
    };

    TSequence TopLevel() const { return {}; }

    void Add(TSequence&, std::string_view name, std::string_view value) {
        TXMLElement& element = collected_.emplace_back();
        element.TagName = name;
        AssignValue(element.Value, value);
    }

    TSequence AddWithChildren(TSequence& sequence, std::string_view name) {
        Add(sequence, name, {});
        return {collected_.size()};
    }

    void Close(TSequence& sequence) {
        const auto first = collected_.begin() + static_cast<std::ptrdiff_t>(sequence.FirstElement);
        TElementList children(std::make_move_iterator(first),
                              std::make_move_iterator(collected_.end()));
        collected_.erase(first, collected_.end());
        collected_[sequence.FirstElement - 1].Children = std::move(children);
    }

    TElementList Take() { return std::move(collected_); }

private:
    TElementList collected_;
};

const TXMLElement* FindElement(const TElementList& elements, std::string_view part) {
    const TXmlPathStep step = ParseXmlPathStep(part);
    int count = 0;
    for (const TXMLElement& element : elements) {
        if (SameXmlName(element.TagName, step.Name) && ++count == step.Index)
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
    std::string_view body;
    if (!XmlDocumentBody(text, body))
        return false;
    TElementStore store;
    const bool parsed = ParseXmlElements(body, store);
    Elements = store.Take();
    return parsed;
}

std::string TXMLDocument::GetValue(std::string_view path) const {
    TXmlPathParts parts(path);
    std::string_view part;
    bool more = false;
    const TElementList* candidates = &Elements;
    const TXMLElement* found = nullptr;
    bool severalParts = false;
    while (parts.Next(part, more)) {
        found = FindElement(*candidates, part);
        if (found == nullptr)
            return {};
        if (!more)
            break;
        severalParts = true;
        candidates = &found->Children;
    }
    if (found == nullptr)
        return {};
    return severalParts ? DecodeEntities(found->Value) : found->Value;
}

} // namespace orvena
