/*
 * Drives a KVK card through a reader's transmit callback. SendCommand turns hex command text into
 * bytes, passes them to OnTransmit, splits off the trailing two-byte status word and keeps the
 * data bytes in response_. SelectKVK and ReadKVK are built on SendCommand and add their own status
 * checks. ReadKVK copies the data bytes of the last response, so it must follow the exchange it
 * reports on.
 */
#include "decode/kvk_card.h"

#include "decode/hex.h"

#include <algorithm>

namespace orvena {
namespace {

constexpr std::string_view kSelectKVK = "00 A4 04 00 06 D2 76 00 00 01 01";
// Some cards carry the application under the second identifier.
constexpr std::string_view kSelectKVKAlternative = "00 A4 04 00 06 D2 80 00 00 01 01";
constexpr std::string_view kReadBinary = "00 B0 00 00 00";

constexpr std::uint16_t kEndOfDataReached = 0x6282;

// Any status word from 0x9000 to 0x9FFF.
bool IsSuccessStatus(std::uint16_t statusWord) {
    return (statusWord >> 12) == 0x9;
}

} // namespace

TKVKCard::TKVKCard(TReaderObject* reader) : reader_(reader) {}

std::uint32_t TKVKCard::SendCommand(std::string_view commandHex, std::uint16_t& statusWord) {
    statusWord = 0;
    commandLength_ =
        static_cast<std::uint32_t>(HexToBin(commandHex, command_.data(), command_.size()));
    // Only the first ten bytes are cleared; responseLength_ decides what is read afterwards.
    std::fill_n(response_.begin(), 10, std::uint8_t{0});
    // The callback receives the buffer capacity here; afterwards the value is read back as the
    // number of bytes received.
    responseLength_ = kApduBufferSize;
    if (!OnTransmit)
        return kBadResponse;

    const std::uint32_t result = OnTransmit(reader_, static_cast<std::uint16_t>(commandLength_),
                                            command_.data(), responseLength_, response_.data());
    if (result != kOk)
        return result;
    // The callback is outside code; a length beyond our buffer is not an answer.
    if (responseLength_ > response_.size()) {
        responseLength_ = 0;
        return kBadResponse;
    }
    // A response needs at least the two status bytes.
    if (responseLength_ < 2)
        return kBadResponse;

    // The last two bytes, high byte first. For example, 3 data bytes followed by 90 00 give length
    // 5, status 0x9000, and leave responseLength_ at 3.
    statusWord = static_cast<std::uint16_t>(response_[responseLength_ - 2] << 8 |
                                            response_[responseLength_ - 1]);
    responseLength_ -= 2;
    // Accepts a wider set than IsSuccessStatus, so callers check the status word again.
    if (statusWord == 0x64A1 || statusWord == 0x64A2 || statusWord == kEndOfDataReached ||
        (statusWord & 0xFF00) == 0x9000)
        return kOk;
    return kBadResponse;
}

bool TKVKCard::SelectKVK() {
    if (!OnTransmit)
        return false;
    std::uint16_t statusWord = 0;
    // The alternative identifier is tried only after the first fails; statusWord is overwritten.
    if (SendCommand(kSelectKVK, statusWord) == kOk && IsSuccessStatus(statusWord))
        return true;
    return SendCommand(kSelectKVKAlternative, statusWord) == kOk && IsSuccessStatus(statusWord);
}

bool TKVKCard::ReadKVK(std::uint8_t* buffer, std::size_t& length) {
    length = 0;
    if (!OnTransmit || buffer == nullptr)
        return false;
    std::uint16_t statusWord = 0;
    if (SendCommand(kReadBinary, statusWord) != kOk)
        return false;
    // kEndOfDataReached counts as a read, since the data bytes it carries are still delivered.
    if (!IsSuccessStatus(statusWord) && statusWord != kEndOfDataReached)
        return false;
    if (responseLength_ > kReadCapacity)
        return false;
    length = responseLength_;
    std::copy_n(response_.begin(), length, buffer);
    return true;
}

} // namespace orvena
