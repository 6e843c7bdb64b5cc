#pragma once

#include "decode/byte_string.h"

#include <string>
#include <vector>

namespace orvena {

// One element of a parsed document. Owns its children; destroying an element
// takes constant stack depth however deep its subtree is.
class TXMLElement {
public:
    TXMLElement() = default;
    TXMLElement(std::string tagName, std::string value);
    ~TXMLElement();
    TXMLElement(const TXMLElement&) = delete;
    TXMLElement& operator=(const TXMLElement&) = delete;
    TXMLElement(TXMLElement&&) noexcept = default;
    TXMLElement& operator=(TXMLElement&&) noexcept = default;

    std::string TagName;
    std::string Value;
    std::vector<TXMLElement> Children;
};

// The small XML reader for the eGK documents: elements and leaf text only.
class TXMLDocument {
public:
    TXMLDocument() = default;
    ~TXMLDocument();
    TXMLDocument(const TXMLDocument&) = delete;
    TXMLDocument& operator=(const TXMLDocument&) = delete;

    // True when the whole text was parsed. The tree may be partly built after
    // a failure; query only a document that loaded.
    bool LoadXml(ByteView text);
    // The value the element path designates, or "" when there is none.
    std::string GetValue(std::string_view path) const;

    std::vector<TXMLElement> Elements;
};

// Replaces the named entities of the eGK documents by their bytes.
std::string DecodeEntities(std::string_view text);

} // namespace orvena
