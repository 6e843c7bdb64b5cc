#include "decode/kvk_card.h"
#include "decode/kvk_element_walk.h"

#include <algorithm>

namespace orvena {
namespace {

constexpr std::size_t kWalkLimit = 256;

// The first element position from `start` whose tag is `tag`, walking by the
// short length rule; false when a step does not advance, leaves the first 256
// positions or needs bytes beyond `bytes`.
bool FindElement(ByteView bytes, std::size_t start, std::uint8_t tag, std::size_t& found) {
    std::size_t position = start;
    while (position < bytes.size()) {
        if (static_cast<std::uint8_t>(bytes[position]) == tag) {
            found = position;
            return true;
        }
        KVKElementStep step;
        if (!StepKVKElement(bytes, position, step) || step.next <= position ||
            step.next >= kWalkLimit)
            return false;
        position = step.next;
    }
    return false;
}

} // namespace

bool ExtractKVKTemplate(ByteView image, TKVKCardImage& out) {
    out = TKVKCardImage{};
    // Bytes 0-3 are the card's answer to reset.
    if (image.size() < 4 || image.substr(1, 3) != ByteView("\x13\x10\x91", 3))
        return false;

    std::size_t templateStart = 0;
    if (!FindElement(image, 4, 0x60, templateStart))
        return false;

    out.RawLength = std::min(image.size() - templateStart, out.RawData.size());
    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(templateStart), out.RawLength,
                out.RawData.begin());

    // Whatever follows an end mark 0xC0 behind the template is not part of it.
    const ByteView copy(reinterpret_cast<const char*>(out.RawData.data()), out.RawLength);
    std::size_t endMark = 0;
    if (FindElement(copy, 0, 0xC0, endMark))
        out.RawLength = endMark;
    return true;
}

} // namespace orvena
