/*
 * Binds the maker's memory-card library for one reader and forwards calls to it. The constructor
 * picks the library by vendor name and resolves every entry point. Initialize then opens a
 * context. Connect, Disconnect and ReadMemory call through only while ready_ holds, and Shutdown
 * clears it. The destructor closes the library.
 */
#include "terminal/memory_card.h"

#include <utility>

namespace orvena {

// These pin the three codes tried in Connect to their table entries, so a shifted table or code
// fails to compile.
static_assert(TMCardRaw::kCardTypeNames[TMCardRaw::kSLE4442] == "SLE4442 (M2P)");
static_assert(TMCardRaw::kCardTypeNames[TMCardRaw::kSLE4432] == "SLE4432");
static_assert(TMCardRaw::kCardTypeNames[TMCardRaw::kAT24C02SC] == "AT24C02SC (M2)");

TMCardRaw::TMCardRaw(std::string readerName) : readerName_(std::move(readerName)) {
    // At first ready_ means bound; Initialize later replaces it with whether a context is open.
    ready_ = Load();
}

TMCardRaw::~TMCardRaw() {
    Unload();
}

// A name containing "Tavrion" and "KARTEX" gives the KARTEX library, and "Tavrion" alone gives the
// Quentra one. Without either maker string the result is empty, even when "KARTEX" appears.
std::string_view TMCardRaw::LibraryFor(std::string_view readerName) {
    // Vendor strings are matched exactly as the reader driver spells them.
    const bool supported = readerName.find("Quentra Inc.") != std::string_view::npos ||
                           readerName.find("Tavrion") != std::string_view::npos;
    if (!supported)
        return {};
    return readerName.find("KARTEX") != std::string_view::npos ? kKartexLibrary : kQuentraLibrary;
}

// This keeps every pointer null while no complete binding exists, so none can point into a closed
// library.
void TMCardRaw::ClearEntryPoints() {
    initialize_ = nullptr;
    shutdown_ = nullptr;
    connect_ = nullptr;
    disconnect_ = nullptr;
    waitForCardState_ = nullptr;
    getAttrib_ = nullptr;
    setAttrib_ = nullptr;
    readMemory_ = nullptr;
    writeMemory_ = nullptr;
    setMemoryWriteProtection_ = nullptr;
    setMemoryReadProtection_ = nullptr;
    readMemoryStatus_ = nullptr;
    verifyPIN_ = nullptr;
    changePIN_ = nullptr;
    challengeResponse_ = nullptr;
    deductCounter_ = nullptr;
}

bool TMCardRaw::Load() {
    const std::string_view fileName = LibraryFor(readerName_);
    if (fileName.empty())
        return false;
    // Open first closes any handle already held.
    if (!library_.Open(LocateMakerLibrary(std::string(fileName))))
        return false;

    ClearEntryPoints();
    // All sixteen are resolved even though only five are called: a library
    // lacking any of them is not the one this program was built against.
    bool all = true;
    // Using &= rather than && still tries every later name after one is missing.
    all &= library_.Resolve("MCardInitialize", initialize_);
    all &= library_.Resolve("MCardShutdown", shutdown_);
    all &= library_.Resolve("MCardConnect", connect_);
    all &= library_.Resolve("MCardDisconnect", disconnect_);
    all &= library_.Resolve("MCardWaitForCardState", waitForCardState_);
    all &= library_.Resolve("MCardGetAttrib", getAttrib_);
    all &= library_.Resolve("MCardSetAttrib", setAttrib_);
    all &= library_.Resolve("MCardReadMemory", readMemory_);
    all &= library_.Resolve("MCardWriteMemory", writeMemory_);
    all &= library_.Resolve("MCardSetMemoryWriteProtection", setMemoryWriteProtection_);
    all &= library_.Resolve("MCardSetMemoryReadProtection", setMemoryReadProtection_);
    all &= library_.Resolve("MCardReadMemoryStatus", readMemoryStatus_);
    all &= library_.Resolve("MCardVerifyPIN", verifyPIN_);
    all &= library_.Resolve("MCardChangePIN", changePIN_);
    all &= library_.Resolve("MCardChallengeResponse", challengeResponse_);
    all &= library_.Resolve("MCardDeductCounter", deductCounter_);
    if (!all) {
        ClearEntryPoints();
        library_.Close(); // not kept loaded for nothing
        return false;
    }
    // This is set only on full success, so LibraryName stays empty after a failed bind.
    libraryName_ = fileName;
    return true;
}

// When nothing is held it returns early, so the reader name survives; otherwise ReaderName is
// empty afterwards.
void TMCardRaw::Unload() {
    if (!library_.IsOpen())
        return;
    ClearEntryPoints();
    library_.Close();
    ready_ = false;
    libraryName_.clear();
    readerName_.clear();
}

mcard::Result TMCardRaw::Initialize(SCARDCONTEXT pcscContext, mcard::Context& context,
                                    std::uint32_t& libraryVersion) {
    // Also after a failed attempt, as long as the library is held.
    if (!library_.IsOpen())
        return mcard::kNotBound;
    const mcard::Result result =
        initialize_(pcscContext, readerName_.c_str(), &context, &libraryVersion);
    // A failed attempt clears ready_, so the other forwarders refuse until a later Initialize
    // succeeds.
    ready_ = result == 0;
    return result;
}

mcard::Result TMCardRaw::Shutdown(mcard::Context context) {
    if (!library_.IsOpen())
        return mcard::kNotBound;
    // shutdown_ is called only while a context counts as open; either way ready_ ends false.
    const mcard::Result result = ready_ ? shutdown_(context) : mcard::kNotBound;
    ready_ = false;
    return result;
}

mcard::Result TMCardRaw::Connect(mcard::Context context, std::uint32_t connectMode,
                                 std::uint8_t cardType, mcard::Handle& card) {
    // The gate is ready_, not whether the library is open: after a failed Initialize or a Shutdown
    // this answers kNotBound.
    if (!ready_)
        return mcard::kNotBound;
    return connect_(context, connectMode, cardType, &card);
}

mcard::Result TMCardRaw::Disconnect(mcard::Handle card, std::uint32_t disposition) {
    if (!ready_)
        return mcard::kNotBound;
    return disconnect_(card, disposition);
}

mcard::Result TMCardRaw::ReadMemory(mcard::Handle card, std::uint8_t memoryZone,
                                    std::uint32_t offset, std::uint8_t* buffer,
                                    std::uint32_t& length) {
    if (!ready_)
        return mcard::kNotBound;
    // The library writes its count straight into the caller's variable, with no check against the
    // room given.
    return readMemory_(card, memoryZone, offset, buffer, &length);
}

} // namespace orvena
