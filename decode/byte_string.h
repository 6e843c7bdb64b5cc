#pragma once

#include <string>
#include <string_view>

namespace orvena {

// An 8-bit string with an explicit length that may hold any byte value, zero
// included: card responses, compressed containers and decompressed documents.
using ByteString = std::string;
using ByteView = std::string_view;

} // namespace orvena
