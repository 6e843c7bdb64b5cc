#pragma once

#include "terminal/dynamic_library.h"
#include "terminal/memory_card_api.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace orvena {

// The maker's memory-card library for one reader, bound for one read: the
// library is chosen by the reader's vendor name and released when the object
// goes. Each forwarder gives the library's result unchanged, or
// mcard::kNotBound without calling while the binding is not ready.
class TMCardRaw {
public:
    // Library file names (the ORVENA_LIBRARY_DIR folder first, then the
    // system's library path).
    static constexpr std::string_view kQuentraLibrary = "libmcqnt.so";
    static constexpr std::string_view kKartexLibrary = "libmckartex.so";

    // Card type codes for Connect, indexed by code. Only documentation: no
    // name is ever shown.
    static constexpr std::array<std::string_view, 21> kCardTypeNames = {
        "Unknown",           "SLE4406",           "SLE4418",
        "SLE4428 (M8P)",     "SLE4432",           "SLE4436",
        "SLE4442 (M2P)",     "SLE5536 ",          "AT24C01ASC (M1)",
        "AT24C02SC (M2)",    "AT24C04SC (M4)",    "AT24C08SC (M8)",
        "AT24C16SC (M16)",   "AT24C32SC (M32)",   "AT24C64SC (M64)",
        "AT24C128SC (M128)", "AT24C256SC (M256)", "AT24C512SC (M512)",
        "AT88SC153",         "AT88SC1608",        "SLE4404"};
    static constexpr std::uint8_t kSLE4442 = 6;
    static constexpr std::uint8_t kSLE4432 = 4;
    static constexpr std::uint8_t kAT24C02SC = 9;

    // Memory-card protocol names, indexed by code (Windows-1252: octal 262 is
    // the superscript two; never shown).
    static constexpr std::array<std::string_view, 8> kProtocolNames = {
        "Unknown",         "2-Wire",      "3-Wire",  "I\262C",
        "I\262C Extended", "I\262C-AT88", "SLE4406", "Generic"};

    // Binds the library for `readerName`; Ready() tells whether that worked.
    explicit TMCardRaw(std::string readerName);
    ~TMCardRaw();
    TMCardRaw(const TMCardRaw&) = delete;
    TMCardRaw& operator=(const TMCardRaw&) = delete;

    // The library a reader needs: "libmckartex.so" for a KARTEX reader of a
    // supported maker, else "libmcqnt.so"; empty for any other maker.
    static std::string_view LibraryFor(std::string_view readerName);

    // True once bound; after Initialize only while its context is held.
    bool Ready() const { return ready_; }
    const std::string& LibraryName() const { return libraryName_; }
    const std::string& ReaderName() const { return readerName_; }

    // Opens a memory-card context for the reader on `pcscContext`; Ready()
    // afterwards tells whether that succeeded.
    mcard::Result Initialize(SCARDCONTEXT pcscContext, mcard::Context& context,
                             std::uint32_t& libraryVersion);
    // Closes the context; Ready() is false afterwards.
    mcard::Result Shutdown(mcard::Context context);
    mcard::Result Connect(mcard::Context context, std::uint32_t connectMode, std::uint8_t cardType,
                          mcard::Handle& card);
    mcard::Result Disconnect(mcard::Handle card, std::uint32_t disposition);
    // `length` is the room in `buffer`, then what the library says it
    // delivered (which a faulty library may set beyond the room).
    mcard::Result ReadMemory(mcard::Handle card, std::uint8_t memoryZone, std::uint32_t offset,
                             std::uint8_t* buffer, std::uint32_t& length);

private:
    bool Load();
    void Unload();
    void ClearEntryPoints();

    bool ready_ = false;
    std::string libraryName_;
    std::string readerName_;
    DynamicLibrary library_;

    decltype(&::MCardInitialize) initialize_ = nullptr;
    decltype(&::MCardShutdown) shutdown_ = nullptr;
    decltype(&::MCardConnect) connect_ = nullptr;
    decltype(&::MCardDisconnect) disconnect_ = nullptr;
    decltype(&::MCardWaitForCardState) waitForCardState_ = nullptr;
    decltype(&::MCardGetAttrib) getAttrib_ = nullptr;
    decltype(&::MCardSetAttrib) setAttrib_ = nullptr;
    decltype(&::MCardReadMemory) readMemory_ = nullptr;
    decltype(&::MCardWriteMemory) writeMemory_ = nullptr;
    decltype(&::MCardSetMemoryWriteProtection) setMemoryWriteProtection_ = nullptr;
    decltype(&::MCardSetMemoryReadProtection) setMemoryReadProtection_ = nullptr;
    decltype(&::MCardReadMemoryStatus) readMemoryStatus_ = nullptr;
    decltype(&::MCardVerifyPIN) verifyPIN_ = nullptr;
    decltype(&::MCardChangePIN) changePIN_ = nullptr;
    decltype(&::MCardChallengeResponse) challengeResponse_ = nullptr;
    decltype(&::MCardDeductCounter) deductCounter_ = nullptr;
};

} // namespace orvena
