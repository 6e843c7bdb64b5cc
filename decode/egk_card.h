#pragma once

#include "decode/byte_string.h"
#include "decode/card_transmit.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace orvena {

// Reads the insured-person documents of an eGK through a transmit callback.
class TeGKCard {
public:
    // Document kinds of ReadDocument.
    static constexpr int kPersonalData = 4;
    static constexpr int kInsuranceData = 5;
    static constexpr int kProtectedData = 6;

    // Result codes.
    static constexpr std::uint32_t kOk = 0;
    static constexpr std::uint32_t kNoTransmit = 10;
    static constexpr std::uint32_t kNotEGK = 12;
    static constexpr std::uint32_t kBufferTooSmall = 13;
    static constexpr std::uint32_t kBadResponse = 35;

    // The largest document text handed back.
    static constexpr std::size_t kTextCapacity = 32769;
    // The largest container a card file can describe.
    static constexpr std::size_t kDataCapacity = 65536;

    explicit TeGKCard(TReaderObject* reader);

    bool SelectApplication();
    // Reads one document. On result 0 `text` is the laid-out XML text, or the
    // two status bytes when the card reported the document absent. On 13
    // `text` is empty and `neededLength` tells the text's length. `statusWord`
    // is the last one the card answered (0 when none came back).
    std::uint32_t ReadDocument(int kind, ByteString& text, std::uint16_t& statusWord,
                               std::size_t* neededLength = nullptr);

    TTransmitCallback OnTransmit;

private:
    // Containers of ReadContainer: the document kind minus 3.
    enum Container { kPDContainer = 1, kVDContainer = 2, kGVDContainer = 3 };

    std::uint32_t SendCommand(std::string_view commandHex, std::uint16_t& statusWord);
    std::uint32_t ReadContainer(int container, std::uint16_t& statusWord);
    std::uint32_t ReadChunk(std::size_t offset, std::size_t length, std::size_t start,
                            std::uint16_t& statusWord);

    TReaderObject* reader_;
    std::array<std::uint8_t, kApduBufferSize> command_{};
    std::array<std::uint8_t, kApduBufferSize> response_{};
    std::uint32_t commandLength_ = 0;
    std::uint32_t responseLength_ = 0;
    std::vector<std::uint8_t> data_; // the container being assembled, kDataCapacity bytes
    std::uint32_t dataLength_ = 0;
};

// Puts every tag of a compact document on a line of its own and CR LF line ends.
ByteString LayOutDocumentLines(ByteView text);

} // namespace orvena
