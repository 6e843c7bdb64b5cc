// Template decoding over whatever a card image or a record file may hold.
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
    const ConstantClock clock;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orvena::TKVKData decoded;
    orvena::TKVKCardImage image;
    const bool valid = orvena::DecodeKVKTemplateBytes(bytes, decoded, image, clock);
    if (image.RawLength > image.RawData.size())
        __builtin_trap();
    // A valid card always carries the required fields and the default country.
    if (valid && (decoded.Kassenname.size() < 2 || decoded.Land.empty() ||
                  decoded.Checksumme.size() != 2 || decoded.ReadDate != clock.Now()))
        __builtin_trap();
    return 0;
}
