#pragma once

// The entry points of the card-reader maker's memory-card library
// ("libmcqnt.so", "libmckartex.so") as this program binds them at run time.
// The program never links them: it takes each function's type from these
// declarations. The test simulator defines them, so a signature that drifts
// on either side fails to compile.
//
// Every function answers 0 for success or the library's error code.
// Contexts, card handles and lengths are 32-bit values; the PC/SC context is
// the smart-card service's own type.

#include <PCSC/winscard.h>
#include <cstdint>

namespace orvena::mcard {

using Result = std::int32_t;
using Context = std::uint32_t; // from MCardInitialize
using Handle = std::uint32_t;  // from MCardConnect

// What a forwarder answers while nothing usable is bound.
inline constexpr Result kNotBound = -1;

} // namespace orvena::mcard

extern "C" {

// Opens a memory-card context for `readerName` on top of an established
// PC/SC context.
orvena::mcard::Result MCardInitialize(SCARDCONTEXT pcscContext, const char* readerName,
                                      orvena::mcard::Context* context,
                                      std::uint32_t* libraryVersion);
orvena::mcard::Result MCardShutdown(orvena::mcard::Context context);
// Powers the card as the given card type (one byte, see TMCardRaw).
orvena::mcard::Result MCardConnect(orvena::mcard::Context context, std::uint32_t connectMode,
                                   std::uint8_t cardType, orvena::mcard::Handle* card);
orvena::mcard::Result MCardDisconnect(orvena::mcard::Handle card, std::uint32_t disposition);
orvena::mcard::Result MCardWaitForCardState(orvena::mcard::Context context,
                                            std::uint32_t expectedState, std::uint32_t* cardState,
                                            std::uint32_t timeoutMilliseconds);
orvena::mcard::Result MCardGetAttrib(orvena::mcard::Handle card, std::uint32_t attribute,
                                     std::uint8_t* value, std::uint32_t* length);
orvena::mcard::Result MCardSetAttrib(orvena::mcard::Handle card, std::uint32_t attribute,
                                     const std::uint8_t* value, std::uint32_t length);
// Reads from `offset` of `memoryZone`: `length` is the room in `buffer` on the
// way in and the number of bytes delivered on the way out.
orvena::mcard::Result MCardReadMemory(orvena::mcard::Handle card, std::uint8_t memoryZone,
                                      std::uint32_t offset, std::uint8_t* buffer,
                                      std::uint32_t* length);
orvena::mcard::Result MCardWriteMemory(orvena::mcard::Handle card, std::uint8_t memoryZone,
                                       std::uint32_t offset, const std::uint8_t* buffer,
                                       std::uint32_t* length);
orvena::mcard::Result MCardSetMemoryWriteProtection(orvena::mcard::Handle card,
                                                    std::uint32_t offset, std::uint32_t length);
orvena::mcard::Result MCardSetMemoryReadProtection(orvena::mcard::Handle card, std::uint32_t offset,
                                                   std::uint32_t length);
orvena::mcard::Result MCardReadMemoryStatus(orvena::mcard::Handle card, std::uint8_t memoryZone,
                                            std::uint32_t offset, std::uint8_t* buffer,
                                            std::uint32_t* length);
orvena::mcard::Result MCardVerifyPIN(orvena::mcard::Handle card, std::uint8_t pinNumber,
                                     const std::uint8_t* pin, std::uint8_t pinLength);
orvena::mcard::Result MCardChangePIN(orvena::mcard::Handle card, std::uint8_t pinNumber,
                                     const std::uint8_t* oldPin, std::uint8_t oldPinLength,
                                     const std::uint8_t* newPin, std::uint8_t newPinLength);
orvena::mcard::Result MCardChallengeResponse(orvena::mcard::Handle card,
                                             const std::uint8_t* challenge,
                                             std::uint32_t challengeLength, std::uint8_t* response,
                                             std::uint32_t* responseLength);
orvena::mcard::Result MCardDeductCounter(orvena::mcard::Handle card, std::uint32_t units);
}
