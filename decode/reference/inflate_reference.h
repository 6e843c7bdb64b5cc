#pragma once

#include "decode/byte_string.h"

namespace orvena {

// The same decoding as Inflate, written the slow and direct way: the stream is
// read one bit at a time and every symbol is found by trying each code length
// from the shortest and searching the code's triples. It exists so that tests
// and the fuzz target can hold the table-driven Inflate to identical results
// on any input, damaged input included.
ByteString InflateByLinearSearch(ByteView input);

} // namespace orvena
