#pragma once

#include "decode/byte_string.h"
#include "decode/date_time.h"
#include "tools/cardsim/core/simulated_card.h"

#include <memory>
#include <string>

namespace orvena::cardsim {

// The card a stored record file came from: an eGK with the record's three
// documents (no protected data when the record has none), or a KVK whose
// card data are the record's template. Null, with `error` set, when the file
// is not a loadable record file.
std::unique_ptr<SimulatedCard> CardFromRecordFile(ByteView fileContent, const std::string& fileName,
                                                  const Clock& clock, std::string& error);

} // namespace orvena::cardsim
