#pragma once

// The XML reader as it was before it parsed into a flat tree: tokens read
// one by one, a tree of owned strings built from them, every path walked
// from the top. Kept as the reference the fast reader must agree with, on
// failures and partly built trees too.

#include <string>
#include <string_view>
#include <vector>

namespace orvena::xml_reference {

struct TElement {
    std::string TagName;
    std::string Value;
    std::vector<TElement> Children;
};

class TDocument {
public:
    bool LoadXml(std::string_view text);
    std::string GetValue(std::string_view path) const;

    std::vector<TElement> Elements;
};

} // namespace orvena::xml_reference
