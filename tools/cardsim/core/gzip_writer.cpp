/*
 * Wraps DeflateCompress output in one gzip member: a ten-byte header, an optional zero-terminated
 * name, the deflate data, then the CRC-32 and the input length modulo 2^32, both little-endian.
 */
#include "tools/cardsim/core/gzip_writer.h"

#include "tools/cardsim/core/crc32.h"

namespace orvena::cardsim {
namespace {

constexpr std::uint8_t kFlagName = 0x08;

void AppendLittleEndian32(ByteString& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

ByteString GzipCompress(ByteView data, const GzipOptions& options) {
    const std::string_view name =
        std::string_view(options.fileName).substr(0, options.fileName.find('\0'));
    ByteString out;
    out += '\x1F';
    out += '\x8B';
    out += '\x08'; // deflate
    out += static_cast<char>(name.empty() ? 0 : kFlagName);
    AppendLittleEndian32(out, options.modificationTime);
    out += '\0'; // XFL
    out += static_cast<char>(options.operatingSystem);
    if (!name.empty()) {
        out += name;
        out += '\0';
    }
    out += DeflateCompress(data, options.deflate);
    AppendLittleEndian32(out, Crc32(data));
    AppendLittleEndian32(out, static_cast<std::uint32_t>(data.size()));
    return out;
}

} // namespace orvena::cardsim
