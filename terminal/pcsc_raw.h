#pragma once

#include "terminal/dynamic_library.h"

#include <PCSC/winscard.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace orvena {

// PC/SC values the program passes or tests.
namespace pcsc {
inline constexpr DWORD kScopeUser = 0;
inline constexpr DWORD kScopeSystem = 2;
inline constexpr DWORD kShareShared = 2;
inline constexpr DWORD kShareDirect = 3;
inline constexpr DWORD kProtocolT0 = 1;
inline constexpr DWORD kProtocolT1 = 2;
inline constexpr DWORD kProtocolRaw = SCARD_PROTOCOL_RAW; // 4 here, 0x10000 on Windows
inline constexpr DWORD kLeaveCard = 0;
inline constexpr std::uint32_t kInternalError = 0x80100001;
inline constexpr std::uint32_t kCancelled = 0x80100002;
inline constexpr std::uint32_t kInvalidHandle = 0x80100003;
inline constexpr std::uint32_t kNoService = 0x8010001D;
inline constexpr std::uint32_t kServiceStopped = 0x8010001E;
inline constexpr std::uint32_t kWindowsInvalidHandle = 6;
inline constexpr std::uint32_t kWindowsBrokenPipe = 109;
inline constexpr std::uint32_t kInvalidParameter = 87;

inline constexpr DWORD kStateExclusive = 0x80;
inline constexpr DWORD kStateInUse = 0x100;
inline constexpr DWORD kStateEmpty = 0x10;
inline constexpr DWORD kStatePresent = 0x20;
inline constexpr DWORD kStateMute = 0x200;

inline constexpr const char* kPnPNotification = "\\\\?PnP?\\Notification";

// The codes that mean the service or our context went away.
bool IsConnectionLost(std::uint32_t code);
} // namespace pcsc

// PC/SC results as the program reports them: 32 bits, whatever LONG is here.
inline std::uint32_t PCSCCode(LONG result) {
    return static_cast<std::uint32_t>(result);
}

// The one binding of the smart-card service, shared read-only by all threads
// once loaded. Every forwarder gives the service's result unchanged, or the
// internal-error code while nothing is bound.
class TPCSCRaw {
public:
    TPCSCRaw() = default;
    ~TPCSCRaw();
    TPCSCRaw(const TPCSCRaw&) = delete;
    TPCSCRaw& operator=(const TPCSCRaw&) = delete;

    // 0 loaded, 1 library not found, 2 an entry point missing.
    int Load();
    bool Unload();
    bool Loaded() const { return loaded_; }

    LONG SCardEstablishContext(DWORD scope, LPCVOID reserved1, LPCVOID reserved2,
                               SCARDCONTEXT* context) const;
    LONG SCardReleaseContext(SCARDCONTEXT context) const;
    LONG SCardCancel(SCARDCONTEXT context) const;
    LONG SCardListReaders(SCARDCONTEXT context, LPCSTR groups, LPSTR readers, DWORD* length) const;
    LONG SCardGetStatusChange(SCARDCONTEXT context, DWORD timeout, SCARD_READERSTATE* states,
                              DWORD count) const;
    LONG SCardConnect(SCARDCONTEXT context, LPCSTR reader, DWORD shareMode,
                      DWORD preferredProtocols, SCARDHANDLE* card, DWORD* activeProtocol) const;
    LONG SCardDisconnect(SCARDHANDLE card, DWORD disposition) const;
    LONG SCardBeginTransaction(SCARDHANDLE card) const;
    LONG SCardEndTransaction(SCARDHANDLE card, DWORD disposition) const;
    LONG SCardTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, LPCBYTE sendBuffer,
                       DWORD sendLength, SCARD_IO_REQUEST* receivePci, LPBYTE receiveBuffer,
                       DWORD* receiveLength) const;
    LONG SCardControl(SCARDHANDLE card, DWORD controlCode, LPCVOID inBuffer, DWORD inLength,
                      LPVOID outBuffer, DWORD outLength, DWORD* bytesReturned) const;

    // The reader driver's control code for a function number.
    static DWORD ControlCode(DWORD function);

private:
    void ClearEntryPoints();

    bool loaded_ = false;
    DynamicLibrary library_;

    // Resolved in this order; all seventeen must exist for the binding to count.
    decltype(&::SCardBeginTransaction) beginTransaction_ = nullptr;
    decltype(&::SCardCancel) cancel_ = nullptr;
    decltype(&::SCardConnect) connect_ = nullptr;
    decltype(&::SCardControl) control_ = nullptr;
    decltype(&::SCardDisconnect) disconnect_ = nullptr;
    decltype(&::SCardEndTransaction) endTransaction_ = nullptr;
    decltype(&::SCardEstablishContext) establishContext_ = nullptr;
    decltype(&::SCardFreeMemory) freeMemory_ = nullptr;
    decltype(&::SCardGetAttrib) getAttrib_ = nullptr;
    decltype(&::SCardGetStatusChange) getStatusChange_ = nullptr;
    decltype(&::SCardListReaders) listReaders_ = nullptr;
    decltype(&::SCardListReaderGroups) listReaderGroups_ = nullptr;
    decltype(&::SCardReconnect) reconnect_ = nullptr;
    decltype(&::SCardReleaseContext) releaseContext_ = nullptr;
    decltype(&::SCardTransmit) transmit_ = nullptr;
    decltype(&::SCardSetAttrib) setAttrib_ = nullptr;
    decltype(&::SCardStatus) status_ = nullptr;
};

// A PC/SC multi-string (entries each ended by a zero byte, the whole ended by
// a second zero byte) into a list. -1 without a list or for a malformed
// buffer, else 0. Empty entries are skipped.
int MultiStringToList(const char* buffer, std::size_t length, std::vector<std::string>* list);

} // namespace orvena
