#pragma once

// The simulated memory-card library for the tests. The libraries under the
// maker's file names (libmcqnt.so, libmckartex.so, and an incomplete
// libmcqnt.so without MCardDeductCounter) only forward their entry points to
// this core. The core is a shared library that the test links, so it stays
// loaded while the program loads and releases the maker's libraries around
// every read: its settings, call log and load log live across those unloads,
// and a test sees every load and every real unload.
//
// Everything runs on the thread that performs the read; no locking.

#include "terminal/memory_card_api.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace orvena::mcsim {

// Result codes of the simulated library.
inline constexpr mcard::Result kCardTypeRefused = 0x0000000C;
inline constexpr mcard::Result kInvalidContext = 0x00000006;
inline constexpr mcard::Result kInvalidHandle = 0x00000007;
inline constexpr mcard::Result kInvalidParameter = 0x00000057;
inline constexpr mcard::Result kNotSupported = 0x00000032;

// The first context and card handle handed out after Reset; later ones count up.
inline constexpr mcard::Context kFirstContext = 0x00C70001;
inline constexpr mcard::Handle kFirstCard = 0x00CA0001;

struct Settings {
    // Card types MCardConnect accepts; any other is refused with the type's
    // code from `refusalCodes`, else kCardTypeRefused.
    std::set<std::uint8_t> acceptedCardTypes = {6};
    std::map<std::uint8_t, mcard::Result> refusalCodes;
    // Non-zero: the call fails with this code and does nothing else.
    mcard::Result initializeResult = 0;
    mcard::Result readResult = 0;
    // The card's memory from offset 0.
    std::string memory;
    // The length a read reports instead of the bytes it copied (which are as
    // many as asked for and present), e.g. fewer or more than the buffer.
    std::optional<std::uint32_t> reportedLength;
};

// Forgets the settings (back to the defaults), the logs and the open
// contexts and cards.
void Reset();
Settings& Control();
// One line per entry-point call, e.g. "MCardConnect context=00C70001 mode=0
// type=6"; values in upper-case hex except modes, types, zones, lengths.
const std::vector<std::string>& Calls();
// "load libmcqnt.so", "unload libmcqnt.so", ... in order.
const std::vector<std::string>& Loads();

// The image of a KVK memory: the answer-to-reset header A2 13 10 91, a
// directory element, then `dataTemplate`.
std::string KVKMemoryImage(const std::string& dataTemplate);

// --- For the simulated libraries only ---------------------------------------

void LibraryLoaded(const char* library);
void LibraryUnloaded(const char* library);
mcard::Result Initialize(SCARDCONTEXT pcscContext, const char* readerName, mcard::Context* context,
                         std::uint32_t* libraryVersion);
mcard::Result Shutdown(mcard::Context context);
mcard::Result Connect(mcard::Context context, std::uint32_t connectMode, std::uint8_t cardType,
                      mcard::Handle* card);
mcard::Result Disconnect(mcard::Handle card, std::uint32_t disposition);
mcard::Result ReadMemory(mcard::Handle card, std::uint8_t memoryZone, std::uint32_t offset,
                         std::uint8_t* buffer, std::uint32_t* length);
// Any entry point the program never calls: logged and refused.
mcard::Result Unsupported(const char* function);

} // namespace orvena::mcsim
