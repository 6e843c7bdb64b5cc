/*
 * Reads one eGK document through a caller-supplied transmit callback and turns it into laid-out
 * text. ReadDocument maps the document kind to a container; ReadContainer selects the application,
 * reads a short header that tells where the container lies, and pulls it into data_ in chunks of
 * at most 100 bytes through ReadChunk. Every exchange goes through SendCommand, which reuses
 * command_, response_ and responseLength_, so each caller must take what it needs from the
 * response before sending the next command. The assembled container then passes through
 * SkipGzipHeader, Inflate, TrimView and LayOutDocumentLines.
 */
#include "decode/egk_card.h"

#include "decode/hex.h"
#include "decode/inflate.h"
#include "decode/text.h"

#include <algorithm>
#include <string>

namespace orvena {
namespace {

constexpr std::string_view kSelectHealthCareApplication = "00 A4 04 0C 06 D2 76 00 00 01 02";
constexpr std::string_view kReadPDHeader = "00 B0 81 00 02";
constexpr std::string_view kReadVDHeader = "00 B0 82 00 08";

constexpr std::uint16_t kStatusSuccess = 0x9000;
constexpr std::uint16_t kStatusFileNotFound = 0x6A82;
constexpr std::uint16_t kGVDAbsentStart = 0xFFFF;
constexpr std::size_t kChunkSize = 100;
constexpr std::size_t kMinimumGVDLength = 100;
// READ BINARY without a short file identifier addresses 15 bits; P1 with its
// top bit set would name a file instead.
constexpr std::size_t kLastAddressableOffset = 0x7FFF;

// Accepts every 90xx word and the two listed 64xx words; callers that need data still check for
// kStatusSuccess themselves.
bool IsAcceptedStatus(std::uint16_t statusWord) {
    return statusWord == 0x64A1 || statusWord == 0x64A2 || (statusWord >> 8) == 0x90;
}

// P1 and P2 carry the offset's high and low byte, the last byte the length, which stays within one
// byte because chunks are at most kChunkSize. Example: offset 0x0108 and length 100 give the bytes
// 01, 08 and 64.
std::string ReadBinaryCommand(std::size_t offset, std::size_t length) {
    return "00 B0 " + ByteToHex(static_cast<std::uint8_t>(offset >> 8)) +
           ByteToHex(static_cast<std::uint8_t>(offset & 0xFF)) + " " +
           ByteToHex(static_cast<std::uint8_t>(length));
}

} // namespace

TeGKCard::TeGKCard(TReaderObject* reader) : reader_(reader), data_(kDataCapacity) {}

std::uint32_t TeGKCard::SendCommand(std::string_view commandHex, std::uint16_t& statusWord) {
    // statusWord stays 0 when the transport fails, which tells a transport error apart from a card
    // answer.
    statusWord = 0;
    commandLength_ =
        static_cast<std::uint32_t>(HexToBin(commandHex, command_.data(), command_.size()));
    // Clearing the start keeps a short answer from showing an earlier response's bytes.
    std::fill_n(response_.begin(), 10, std::uint8_t{0});
    // The callback reads the capacity from here and overwrites it with the count received.
    responseLength_ = kApduBufferSize;
    const std::uint32_t result = OnTransmit(reader_, static_cast<std::uint16_t>(commandLength_),
                                            command_.data(), responseLength_, response_.data());
    if (result != 0)
        return result;
    // A transport claiming more bytes than the buffer holds has not left a
    // usable answer in it.
    if (responseLength_ < 2 || responseLength_ > kApduBufferSize)
        return kBadResponse;
    statusWord = static_cast<std::uint16_t>(response_[responseLength_ - 2] << 8 |
                                            response_[responseLength_ - 1]);
    // From here on responseLength_ counts data bytes only, which the header and chunk checks rely
    // on.
    responseLength_ -= 2;
    return IsAcceptedStatus(statusWord) ? kOk : kBadResponse;
}

bool TeGKCard::SelectApplication() {
    if (!OnTransmit)
        return false;
    std::uint16_t statusWord = 0;
    // Stricter than SendCommand: only a 90xx word counts as a selected application.
    return SendCommand(kSelectHealthCareApplication, statusWord) == kOk &&
           (statusWord >> 8) == 0x90;
}

std::uint32_t TeGKCard::ReadChunk(std::size_t offset, std::size_t length, std::size_t start,
                                  std::uint16_t& statusWord) {
    const std::uint32_t result = SendCommand(ReadBinaryCommand(offset, length), statusWord);
    if (result != kOk || statusWord != kStatusSuccess)
        return result;
    // Exactly the bytes asked for: fewer would leave stale bytes in the
    // container, more would run past it.
    if (responseLength_ != length)
        return kBadResponse;
    // Index 0 of data_ is the container's first byte, so each chunk lands at its offset minus
    // start.
    std::copy_n(response_.begin(), length,
                data_.begin() + static_cast<std::ptrdiff_t>(offset - start));
    return kOk;
}

std::uint32_t TeGKCard::ReadContainer(int container, std::uint16_t& statusWord) {
    // Reset first so that a failure leaves no length from an earlier read.
    dataLength_ = 0;
    std::uint32_t result = SendCommand(kSelectHealthCareApplication, statusWord);
    if (result != kOk)
        return statusWord == kStatusFileNotFound ? kNotEGK : result;

    result = SendCommand(container == kPDContainer ? kReadPDHeader : kReadVDHeader, statusWord);
    if (result != kOk || statusWord != kStatusSuccess)
        return result;

    const auto word = [&](std::size_t i) {
        return static_cast<std::size_t>(response_[i] << 8 | response_[i + 1]);
    };
    std::size_t start = 0;
    std::size_t length = 0;
    // The PD header is a two-byte length with the data right after it at offset 2; the other
    // header holds start and end offsets, VD at bytes 0-3 and GVD at bytes 4-7.
    if (container == kPDContainer) {
        if (responseLength_ < 2)
            return kBadResponse;
        start = 2;
        length = word(0);
    } else {
        if (responseLength_ < 8)
            return kBadResponse;
        const bool vd = container == kVDContainer;
        start = word(vd ? 0 : 4);
        const std::size_t end = word(vd ? 2 : 6);
        // An absent protected area, or one shorter than kMinimumGVDLength, comes back as kOk with
        // kStatusFileNotFound. Example: start 0x0200 and end 0x0250 span 81 bytes and count as
        // absent.
        if (!vd && (start == kGVDAbsentStart || end + 1 < start + kMinimumGVDLength)) {
            statusWord = kStatusFileNotFound;
            return kOk;
        }
        // The offsets come from the card: an end before the start is no area.
        if (end < start)
            return kBadResponse;
        // Example: start 8 and end 263 give 256 bytes, read as chunks of 100, 100 and 56.
        length = end - start + 1;
    }
    // The area must fit data_ and its last byte must stay within the 15-bit offset range.
    if (length > data_.size() || (length > 0 && start + length - 1 > kLastAddressableOffset))
        return kBadResponse;

    dataLength_ = static_cast<std::uint32_t>(length);
    std::size_t offset = start;
    const std::size_t end = start + length;
    while (offset < end) {
        const std::size_t chunk = std::min(kChunkSize, end - offset);
        result = ReadChunk(offset, chunk, start, statusWord);
        if (result != kOk || statusWord != kStatusSuccess)
            return result;
        offset += chunk;
    }
    return kOk;
}

std::uint32_t TeGKCard::ReadDocument(int kind, ByteString& text, std::uint16_t& statusWord,
                                     std::size_t* neededLength) {
    text.clear();
    statusWord = 0;
    if (neededLength)
        *neededLength = 0;
    if (!OnTransmit || kind < kPersonalData || kind > kProtectedData)
        return kNoTransmit;

    // Kinds 4, 5 and 6 map to containers 1, 2 and 3.
    const std::uint32_t result = ReadContainer(kind - 3, statusWord);
    if (result != kOk)
        return result;
    if (statusWord != kStatusSuccess) {
        // A container reported absent is no failure: the caller gets its status word as two text
        // bytes.
        text = {static_cast<char>(statusWord >> 8), static_cast<char>(statusWord & 0xFF)};
        return kOk;
    }
    const ByteView container(reinterpret_cast<const char*>(data_.data()), dataLength_);
    ByteString laidOut = LayOutDocumentLines(TrimView(Inflate(SkipGzipHeader(container))));
    // Too long a text leaves `text` empty and reports the full length, so the caller knows what it
    // would need.
    if (laidOut.size() > kTextCapacity) {
        if (neededLength)
            *neededLength = laidOut.size();
        return kBufferTooSmall;
    }
    text = std::move(laidOut);
    return kOk;
}

ByteString LayOutDocumentLines(ByteView text) {
    ByteString out;
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A bare LF gets a CR before it; an LF with a CR directly before or after it is left
        // alone.
        if (c == '\n' && (i == 0 || text[i - 1] != '\r') &&
            (i + 1 == text.size() || text[i + 1] != '\r'))
            out += '\r';
        out += c;
        // A CR LF goes between adjacent tags "><", except when that "<" is the text's last byte.
        if (c == '>' && i + 2 < text.size() && text[i + 1] == '<')
            out += "\r\n";
    }
    return out;
}

} // namespace orvena
