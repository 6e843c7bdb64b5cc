// A simulated memory-card library under the maker's file name (set by
// MCSIM_LIBRARY_NAME). The entry points forward to the simulator core, which
// outlives this library; loading and unloading are logged there, so the tests
// see the program release the library after each read. MCSIM_INCOMPLETE
// leaves out one entry point the program never calls.
#include "sims/memory_card_sim.h"

#ifndef MCSIM_LIBRARY_NAME
#error "MCSIM_LIBRARY_NAME names the library file this build stands in for"
#endif

using orvena::mcard::Context;
using orvena::mcard::Handle;
using orvena::mcard::Result;
namespace sim = orvena::mcsim;

namespace {

// Runs when the loader actually maps this library. Each real load therefore adds a load line in
// the core, which stays loaded after this library is gone.
__attribute__((constructor)) void Loaded() {
    sim::LibraryLoaded(MCSIM_LIBRARY_NAME);
}

// Runs only when the library is really unmapped. A dlclose that leaves other references open logs
// nothing, so an unload line means the last reference was released.
__attribute__((destructor)) void Unloaded() {
    sim::LibraryUnloaded(MCSIM_LIBRARY_NAME);
}

} // namespace

extern "C" {

// The used entry points forward unchanged to the core. This library keeps no state of its own, so
// unloading it loses nothing.
Result MCardInitialize(SCARDCONTEXT pcscContext, const char* readerName, Context* context,
                       std::uint32_t* libraryVersion) {
    return sim::Initialize(pcscContext, readerName, context, libraryVersion);
}

Result MCardShutdown(Context context) {
    return sim::Shutdown(context);
}

Result MCardConnect(Context context, std::uint32_t connectMode, std::uint8_t cardType,
                    Handle* card) {
    return sim::Connect(context, connectMode, cardType, card);
}

Result MCardDisconnect(Handle card, std::uint32_t disposition) {
    return sim::Disconnect(card, disposition);
}

// The parameters are unnamed because they are unused. The core logs only the function's name and
// returns kNotSupported.
Result MCardWaitForCardState(Context, std::uint32_t, std::uint32_t*, std::uint32_t) {
    return sim::Unsupported("MCardWaitForCardState");
}

Result MCardGetAttrib(Handle, std::uint32_t, std::uint8_t*, std::uint32_t*) {
    return sim::Unsupported("MCardGetAttrib");
}

Result MCardSetAttrib(Handle, std::uint32_t, const std::uint8_t*, std::uint32_t) {
    return sim::Unsupported("MCardSetAttrib");
}

Result MCardReadMemory(Handle card, std::uint8_t memoryZone, std::uint32_t offset,
                       std::uint8_t* buffer, std::uint32_t* length) {
    return sim::ReadMemory(card, memoryZone, offset, buffer, length);
}

Result MCardWriteMemory(Handle, std::uint8_t, std::uint32_t, const std::uint8_t*, std::uint32_t*) {
    return sim::Unsupported("MCardWriteMemory");
}

Result MCardSetMemoryWriteProtection(Handle, std::uint32_t, std::uint32_t) {
    return sim::Unsupported("MCardSetMemoryWriteProtection");
}

Result MCardSetMemoryReadProtection(Handle, std::uint32_t, std::uint32_t) {
    return sim::Unsupported("MCardSetMemoryReadProtection");
}

Result MCardReadMemoryStatus(Handle, std::uint8_t, std::uint32_t, std::uint8_t*, std::uint32_t*) {
    return sim::Unsupported("MCardReadMemoryStatus");
}

Result MCardVerifyPIN(Handle, std::uint8_t, const std::uint8_t*, std::uint8_t) {
    return sim::Unsupported("MCardVerifyPIN");
}

Result MCardChangePIN(Handle, std::uint8_t, const std::uint8_t*, std::uint8_t, const std::uint8_t*,
                      std::uint8_t) {
    return sim::Unsupported("MCardChangePIN");
}

Result MCardChallengeResponse(Handle, const std::uint8_t*, std::uint32_t, std::uint8_t*,
                              std::uint32_t*) {
    return sim::Unsupported("MCardChallengeResponse");
}

#ifndef MCSIM_INCOMPLETE
// Exported only without MCSIM_INCOMPLETE. That build lacks this one symbol, while every other
// entry point is still there.
Result MCardDeductCounter(Handle, std::uint32_t) {
    return sim::Unsupported("MCardDeductCounter");
}
#endif
}
