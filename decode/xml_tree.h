#pragma once

#include "decode/byte_string.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// A parsed document as one flat array of elements in document order, linked
// to their first child and next sibling, with names and values as views into
// the text. The parser of `TXMLDocument::LoadXml` fills it, element for
// element the same; the eGK readers query it instead of a tree of owned
// strings, since a load costs one array, and a copy only of the values that
// hold bytes below 0x20.
class TXmlTree {
public:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

    struct TNode {
        std::string_view Name;
        // Trimmed text of a leaf; every byte below 0x20 already a space.
        std::string_view Value;
        std::size_t FirstChild = kNone;
        std::size_t NextSibling = kNone;
    };

    TXmlTree() = default;
    // Views point into the loaded text or into the tree's own buffer, so a
    // tree is neither copied nor moved.
    TXmlTree(const TXmlTree&) = delete;
    TXmlTree& operator=(const TXmlTree&) = delete;

    // The rules of `TXMLDocument::LoadXml`, the partly built tree after a
    // failure included. `text` must outlive the tree's use; a temporary
    // string is refused at compile time.
    bool Load(ByteView text);
    bool Load(const std::string&& text) = delete;

    // The first top-level element, kNone when there is none.
    std::size_t FirstRoot() const { return nodes_.empty() ? kNone : 0; }
    const TNode& Node(std::size_t index) const { return nodes_[index]; }
    std::size_t NodeCount() const { return nodes_.size(); }

private:
    std::vector<TNode> nodes_;
    std::string spacedValues_; // values that held bytes below 0x20
};

} // namespace orvena
