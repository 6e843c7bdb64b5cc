#pragma once

#include "decode/byte_string.h"

#include <cstddef>

namespace orvena::cardsim {

// Which block types the writer may use. Smallest picks, block by block, the
// shorter of a fixed-Huffman and a stored encoding; the other two force one
// type, so tests can exercise either path of a decoder.
enum class DeflateBlockType { Smallest, Stored, FixedHuffman };

struct DeflateOptions {
    DeflateBlockType blockType = DeflateBlockType::Smallest;
    // Input bytes per block (1 to 65535); smaller values give multi-block
    // streams whose matches reach back into earlier blocks.
    std::size_t blockInputSize = 16384;
};

// A raw DEFLATE stream: greedy LZ77 over a 32 KiB window with hash chains,
// fixed Huffman codes or stored blocks. Small and dependency-free rather than
// strong; the card documents it compresses are a few kilobytes.
ByteString DeflateCompress(ByteView data, const DeflateOptions& options = {});

} // namespace orvena::cardsim
