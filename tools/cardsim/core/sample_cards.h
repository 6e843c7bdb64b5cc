#pragma once

#include "tools/cardsim/core/egk_files.h"
#include "tools/cardsim/core/kvk_template.h"

#include <vector>

namespace orvena::cardsim {

// A made-up insured person in the newer document generation, compact XML in
// ISO-8859-15 as cards store it (umlauts included).
EGKDocuments SampleEGKDocuments(bool withProtectedData = true);

// The same person on a KVK: every required element and a few optional ones.
std::vector<KVKElement> SampleKVKElements();

} // namespace orvena::cardsim
