// Locating the template inside a memory-card image, then decoding it.
#include "decode/kvk_card.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

class ConstantClock : public orvena::Clock {
public:
    orvena::TDateTime Now() const override { return 46361.5; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    orvena::TKVKCardImage extracted;
    if (!orvena::ExtractKVKTemplate(image, extracted)) {
        if (extracted.RawLength != 0)
            __builtin_trap();
        return 0;
    }
    // The extracted bytes are a piece of the image that starts with the template tag.
    if (extracted.RawLength > extracted.RawData.size() || extracted.RawLength > size ||
        (extracted.RawLength > 0 && extracted.RawData[0] != 0x60))
        __builtin_trap();
    const std::string_view copy(reinterpret_cast<const char*>(extracted.RawData.data()),
                                extracted.RawLength);
    if (image.find(copy) == std::string_view::npos)
        __builtin_trap();
    const ConstantClock clock;
    orvena::TKVKData decoded;
    orvena::DecodeKVKTemplate(extracted.RawData, decoded, clock);
    return 0;
}
