#pragma once

#include "decode/byte_string.h"

#include <optional>
#include <string>

namespace orvena::tool {

// Reads a whole file, or standard input for "" or "-". Gives nothing and
// fills `error` when the file cannot be read or exceeds the limit.
std::optional<ByteString> ReadInput(const std::string& path, std::string& error);

} // namespace orvena::tool
