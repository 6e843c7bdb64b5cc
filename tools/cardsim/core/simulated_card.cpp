/*
 * Holds helpers shared by the simulated cards. They build answers from data plus a big-endian
 * status word and the READ BINARY answer for a byte range of a file. They also format APDUs as hex
 * and build an ATR around historical bytes.
 */
#include "tools/cardsim/core/simulated_card.h"

#include "decode/hex.h"

namespace orvena::cardsim {

ByteString StatusWordBytes(std::uint16_t statusWord) {
    return {static_cast<char>(statusWord >> 8), static_cast<char>(statusWord & 0xFF)};
}

ByteString WithStatusWord(ByteView data, std::uint16_t statusWord) {
    ByteString out(data);
    out += StatusWordBytes(statusWord);
    return out;
}

ByteString ReadBinaryAnswer(ByteView file, std::size_t offset, std::size_t length) {
    // An offset equal to the size counts as past the end, even for an empty file.
    if (offset >= file.size())
        return StatusWordBytes(sw::kWrongOffset);
    const ByteView bytes = file.substr(offset, length);
    // substr stops at the end of the file, so a result shorter than requested means the read ran
    // past it.
    return WithStatusWord(bytes, bytes.size() < length ? sw::kEndOfFileReached : sw::kSuccess);
}

std::string FormatApdu(ByteView bytes) {
    std::string out;
    for (char c : bytes) {
        if (!out.empty())
            out += ' ';
        out += ByteToHex(static_cast<std::uint8_t>(c));
    }
    return out;
}

ByteString ProcessorCardAtr(ByteView historicalBytes) {
    // Cut to 15 because T0 holds the historical byte count in its low four bits.
    const ByteView historical = historicalBytes.substr(0, 15);
    ByteString atr = "\x3B";
    atr += static_cast<char>(0x80 | historical.size());
    atr += '\x80';
    atr += '\x01';
    atr += historical;
    // The check byte makes the XOR of T0 to TCK zero.
    unsigned char check = 0;
    // Starts at 1 because TS is not part of the check.
    for (std::size_t i = 1; i < atr.size(); ++i)
        check ^= static_cast<unsigned char>(atr[i]);
    atr += static_cast<char>(check);
    return atr;
}

} // namespace orvena::cardsim
