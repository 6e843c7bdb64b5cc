#pragma once

#include <span>
#include <string_view>

namespace orvena {

struct TXmlEntity {
    std::string_view Name;
    char Byte;
};

// The named entities DecodeEntities replaces, in the order it applies them.
std::span<const TXmlEntity> XmlEntityTable();

} // namespace orvena
