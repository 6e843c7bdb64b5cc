#pragma once

#include "decode/byte_string.h"

namespace orvena {

// Returns the DEFLATE data behind a gzip member's header, or the input
// unchanged when the header is missing or malformed.
ByteString SkipGzipHeader(ByteView input);

// Decodes a DEFLATE stream followed by the 8-byte gzip trailer. Never fails
// loudly: damaged input yields a shorter or empty result. The trailer is not
// checked.
ByteString Inflate(ByteView input);

} // namespace orvena
