// Card data as a reader or the mobile terminal delivers it: template form
// with an optional read-date element, or the fixed text form.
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
    orvena::KVKDataForm form = orvena::KVKDataForm::Template;
    const bool valid = orvena::DecodeKVKCardData(bytes, decoded, image, form, clock);
    if (image.RawLength > image.RawData.size() || image.RawLength > size)
        __builtin_trap();
    if (form == orvena::KVKDataForm::FixedText && image.RawLength != 0)
        __builtin_trap();
    // A valid template read always ends with a read time; the kept template
    // decodes to the same fields on its own.
    if (valid && form == orvena::KVKDataForm::Template) {
        if (decoded.ReadDate == 0)
            __builtin_trap();
        orvena::TKVKData again;
        again.ReadDate = decoded.ReadDate;
        if (!orvena::DecodeKVKTemplate(image.RawData, again, clock) || !(again == decoded))
            __builtin_trap();
    }
    return 0;
}
