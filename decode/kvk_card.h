#pragma once

#include "decode/byte_string.h"
#include "decode/card_transmit.h"
#include "decode/date_time.h"
#include "decode/kvk_types.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace orvena {

// The raw card image a KVK record keeps: a data template of at most 256
// bytes. Bytes beyond RawLength stay zero, since the template decoder fetches
// positions modulo 256 from the whole buffer.
struct TKVKCardImage {
    std::array<std::uint8_t, 256> RawData{};
    std::size_t RawLength = 0;

    friend bool operator==(const TKVKCardImage&, const TKVKCardImage&) = default;
};

// Which shape card data arrived in.
enum class KVKDataForm { Template, FixedText };

// Decodes the template in `raw` into `data` (its 17 card fields are zeroed
// first; the read time stays). True when the template is valid; a valid
// template with a read time of 0 gets `clock.Now()`.
bool DecodeKVKTemplate(const std::array<std::uint8_t, 256>& raw, TKVKData& data,
                       const Clock& clock);

// Locates the template inside a memory card image (header 13 10 91) and
// copies it, at most 256 bytes, to `out`.
bool ExtractKVKTemplate(ByteView image, TKVKCardImage& out);

// Card data read by commands or imported from the mobile terminal: the
// template form (first byte 0x60, an optional 0x91 read-date element behind
// it) or the fixed-position text form. `data` and `image` are cleared first;
// `form` tells which shape was found, also on failure. For the fixed text
// form `image` stays empty and the caller rebuilds a template; its read time
// is the terminal's read date or 0, never now. Fixed text shorter than the
// 219 bytes its checksum covers is rejected.
bool DecodeKVKCardData(ByteView cardData, TKVKData& data, TKVKCardImage& image, KVKDataForm& form,
                       const Clock& clock);

// The read date a mobile terminal puts into a record: `statusText` starts
// with an 0xA0 element, and the first element tagged 0x91 after it holds the
// date as DDMMYYYY (taken at 00:00:00). 0 when the text is shorter than 30
// bytes, does not start with 0xA0, has no such element or no valid date.
// DecodeKVKCardData frames the bytes behind a template this way; an eGK
// record's status text arrives framed.
TDateTime TerminalReadDate(ByteView statusText);

// Keeps at most 256 bytes as the raw template and decodes them.
bool DecodeKVKTemplateBytes(ByteView bytes, TKVKData& data, TKVKCardImage& image,
                            const Clock& clock);

// "DDMMYYYY" and the card's "MMYY" end of validity as dates; 0 when invalid.
TDateTime KVKDateFromDDMMYYYY(std::string_view text);
TDateTime KVKDateFromMMYY(std::string_view text);

// Talks to a KVK that a reader offers as an application.
class TKVKCard {
public:
    // Result codes of SendCommand besides the transport's own.
    static constexpr std::uint32_t kOk = 0;
    static constexpr std::uint32_t kBadResponse = 35;

    // The room ReadKVK needs in its buffer: one READ BINARY answers at most
    // 256 data bytes.
    static constexpr std::size_t kReadCapacity = 256;

    explicit TKVKCard(TReaderObject* reader);

    // One exchange; the command is hexadecimal text. 0, 35 or the transport's
    // code. 35 also when no callback is attached or the callback reports more
    // bytes than the response buffer holds.
    std::uint32_t SendCommand(std::string_view commandHex, std::uint16_t& statusWord);
    bool SelectKVK();
    // At most kReadCapacity bytes into `buffer`; `length` is the number
    // received. An answer with more data bytes than that is a failure.
    bool ReadKVK(std::uint8_t* buffer, std::size_t& length);

    TTransmitCallback OnTransmit;

private:
    TReaderObject* reader_;
    std::array<std::uint8_t, kApduBufferSize> command_{};
    std::array<std::uint8_t, kApduBufferSize> response_{};
    std::uint32_t commandLength_ = 0;
    std::uint32_t responseLength_ = 0;
};

} // namespace orvena
