#include "decode/xml_tree.h"

#include "decode/xml_parse.h"

namespace orvena {

namespace {

// Eight bytes at a time; whether a word holds such a byte at all does not
// depend on the byte order.
bool HasControlBytes(std::string_view text) {
    std::size_t offset = 0;
    for (; offset + 8 <= text.size(); offset += 8) {
        if (xml_scan::BytesBelow(xml_scan::LoadWord(text.data() + offset), 0x20) != 0)
            return true;
    }
    for (; offset < text.size(); ++offset) {
        if (static_cast<unsigned char>(text[offset]) < 0x20)
            return true;
    }
    return false;
}

// Links every element to its parent or previous sibling the moment it is
// added, so the tree is whole also where parsing stops early.
class TFlatStore {
public:
    using TNode = TXmlTree::TNode;
    static constexpr std::size_t kNone = TXmlTree::kNone;

    struct TSequence {
        std::size_t Parent = kNone;
        std::size_t LastElement = kNone;
    };

    TFlatStore(std::vector<TNode>& nodes, std::string& spacedValues, std::size_t textSize)
        : nodes_(nodes), spacedValues_(spacedValues), textSize_(textSize) {}

    TSequence TopLevel() const { return {}; }

    void Add(TSequence& sequence, std::string_view name, std::string_view value) {
        if (HasControlBytes(value))
            value = Spaced(value);
        const std::size_t index = nodes_.size();
        nodes_.push_back({name, value, kNone, kNone});
        if (sequence.LastElement != kNone)
            nodes_[sequence.LastElement].NextSibling = index;
        else if (sequence.Parent != kNone)
            nodes_[sequence.Parent].FirstChild = index;
        sequence.LastElement = index;
    }

    TSequence AddWithChildren(TSequence& sequence, std::string_view name) {
        Add(sequence, name, {});
        return {sequence.LastElement, kNone};
    }

    void Close(TSequence&) const {}

private:
    // Inside a value every byte below 0x20 reads as a space. Such values
    // (a document as the card holds it, with line breaks) are copied into a
    // buffer of the tree with their bytes changed; names never hold such
    // bytes. The buffer gets room for the whole text the first time, so it
    // never moves and the values already in it stay valid.
    std::string_view Spaced(std::string_view value) {
        if (spacedValues_.empty())
            spacedValues_.reserve(textSize_);
        const std::size_t start = spacedValues_.size();
        for (char byte : value)
            spacedValues_ += static_cast<unsigned char>(byte) < 0x20 ? ' ' : byte;
        return std::string_view(spacedValues_).substr(start);
    }

    std::vector<TNode>& nodes_;
    std::string& spacedValues_;
    std::size_t textSize_;
};

} // namespace

bool TXmlTree::Load(ByteView text) {
    nodes_.clear();
    spacedValues_.clear();
    std::string_view body;
    if (!XmlDocumentBody(text, body))
        return false;
    // A card document spends 40 to 70 bytes on an element, so this is room
    // for all of them in one allocation.
    nodes_.reserve(body.size() / 16 + 4);
    TFlatStore store(nodes_, spacedValues_, body.size());
    return ParseXmlElements(body, store);
}

} // namespace orvena
