#pragma once

#include "decode/byte_string.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvena::test {

// Builds KVK data templates for tests: elements in order, the 0x60 header with
// the right length and a closing 0x8E checksum element that makes the
// template valid. Elements can be replaced, removed, repeated or given as
// verbatim bytes to produce broken cards.
class KVKTemplateBuilder {
public:
    // A complete card with every element, optional ones included; short
    // enough for a one-byte template length (121), so tests may adjust it.
    static KVKTemplateBuilder Standard() {
        KVKTemplateBuilder builder;
        builder.Set(0x80, "AOK BY")
            .Set(0x81, "1234567")
            .Set(0x8F, "12345")
            .Set(0x82, "123456789012")
            .Set(0x83, "1000")
            .Set(0x90, "1")
            .Set(0x84, "Dr.")
            .Set(0x85, "Erika")
            .Set(0x86, "von")
            .Set(0x87, "Mustermann")
            .Set(0x88, "12081964")
            .Set(0x89, "Weg 1")
            .Set(0x8A, "D")
            .Set(0x8B, "80331")
            .Set(0x8C, "M}nchen")
            .Set(0x8D, "1226");
        return builder;
    }

    // Replaces the value of the first element with `tag`, or appends one.
    KVKTemplateBuilder& Set(std::uint8_t tag, std::string_view value) {
        for (Element& element : elements_) {
            if (element.tag == tag && !element.verbatim) {
                element.bytes = ByteString(value);
                return *this;
            }
        }
        return Add(tag, value);
    }
    // Appends an element even when one with the tag exists.
    KVKTemplateBuilder& Add(std::uint8_t tag, std::string_view value) {
        elements_.push_back({tag, false, ByteString(value)});
        return *this;
    }
    // Appends bytes as they stand (tag and length written by the test).
    KVKTemplateBuilder& AddVerbatim(std::string_view bytes) {
        elements_.push_back({0, true, ByteString(bytes)});
        return *this;
    }
    KVKTemplateBuilder& Remove(std::uint8_t tag) {
        std::erase_if(elements_, [tag](const Element& e) { return e.tag == tag && !e.verbatim; });
        return *this;
    }

    // The template with its checksum element last.
    ByteString Build() const {
        ByteString body;
        for (const Element& element : elements_) {
            if (element.verbatim) {
                body += element.bytes;
                continue;
            }
            body.push_back(static_cast<char>(element.tag));
            body += EncodeLength(element.bytes.size());
            body += element.bytes;
        }
        ByteString result("\x60", 1);
        result += EncodeLength(body.size() + 3);
        result += body;
        result += "\x8E\x01";
        result.push_back(static_cast<char>(Xor(result)));
        return result;
    }

    static ByteString EncodeLength(std::size_t length) {
        ByteString bytes;
        if (length >= 0x100) {
            bytes.push_back('\x82');
            bytes.push_back(static_cast<char>(length >> 8));
        } else if (length >= 0x80) {
            bytes.push_back('\x81');
        }
        bytes.push_back(static_cast<char>(length & 0xFF));
        return bytes;
    }

    static std::uint8_t Xor(ByteView bytes) {
        std::uint8_t value = 0;
        for (char c : bytes)
            value ^= static_cast<std::uint8_t>(c);
        return value;
    }

    // The 256-byte buffer the template decoder reads, zero behind the bytes.
    static std::array<std::uint8_t, 256> ToRaw(ByteView bytes) {
        std::array<std::uint8_t, 256> raw{};
        std::copy_n(bytes.begin(), std::min(bytes.size(), raw.size()), raw.begin());
        return raw;
    }

private:
    struct Element {
        std::uint8_t tag;
        bool verbatim;
        ByteString bytes;
    };
    std::vector<Element> elements_;
};

} // namespace orvena::test
