/*
 * Serializes KVK elements as tag-length-value entries inside a 0x60 template. It ends the template
 * with an 8E 01 element whose byte is computed only after the outer tag and length are in place.
 */
#include "tools/cardsim/core/kvk_template.h"

namespace orvena::cardsim {
namespace {

constexpr std::uint8_t kTemplateTag = 0x60;
constexpr std::uint8_t kChecksumTag = 0x8E;

void AppendLength(ByteString& out, std::size_t length) {
    // E.g. 200 becomes 81 C8, and 300 becomes 82 01 2C.
    if (length < 0x80) {
        out += static_cast<char>(length);
    } else if (length <= 0xFF) {
        out += '\x81';
        out += static_cast<char>(length);
    } else {
        out += '\x82';
        out += static_cast<char>((length >> 8) & 0xFF);
        out += static_cast<char>(length & 0xFF);
    }
}

} // namespace

ByteString BuildKVKTemplate(const std::vector<KVKElement>& elements) {
    ByteString body;
    for (const KVKElement& element : elements) {
        body += static_cast<char>(element.tag);
        AppendLength(body, element.value.size());
        body += element.value;
    }
    body += static_cast<char>(kChecksumTag);
    body += '\x01';
    body += '\0'; // replaced below

    ByteString out;
    out += static_cast<char>(kTemplateTag);
    AppendLength(out, body.size());
    out += body;
    unsigned char checksum = 0;
    // XORs every byte but the placeholder, so the checksum covers the outer tag and length too,
    // and the full template XORs to zero.
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        checksum ^= static_cast<unsigned char>(out[i]);
    out.back() = static_cast<char>(checksum);
    return out;
}

} // namespace orvena::cardsim
