// SkipGzipHeader and Inflate on arbitrary bytes: no crash, no hang, no read
// out of bounds (ASan/UBSan), output bounded by the input, and the table
// decoder in agreement with the direct linear-search decoder.
#include "decode/inflate.h"
#include "decode/reference/inflate_reference.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Two bits can expand to one 258-byte match.
constexpr std::size_t kMaxExpansion = 1032;
// The linear-search decoder is slow on long outputs; larger inputs are only
// checked for the bound.
constexpr std::size_t kMaxCompared = 8192;

void Check(bool condition) {
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const orvena::ByteView input(reinterpret_cast<const char*>(data), size);
    const orvena::ByteString deflate = orvena::SkipGzipHeader(input);
    // The result is the input itself or a tail of it.
    Check(deflate.size() <= input.size() &&
          input.substr(input.size() - deflate.size()) == orvena::ByteView(deflate));

    const orvena::ByteString output = orvena::Inflate(deflate);
    Check(output.size() <= kMaxExpansion * deflate.size());
    if (size <= kMaxCompared)
        Check(output == orvena::InflateByLinearSearch(deflate));
    return 0;
}
