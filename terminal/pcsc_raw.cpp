/*
 * Binds the PC/SC client library at run time and forwards each call through a resolved entry
 * point. Load opens the library and resolves all seventeen functions, and it sets loaded_ only
 * when every one of them exists. Unload and the destructor empty the table and close the library.
 * Each forwarder checks loaded_ before it calls through its pointer, so a null entry is never
 * called. MultiStringToList turns the service's zero-separated list into strings.
 */
#include "terminal/pcsc_raw.h"

#include <cstdlib>

namespace orvena {

namespace pcsc {
// Exactly these five codes count as lost. Any other failure, kCancelled among them, is an ordinary
// error to callers that test this.
bool IsConnectionLost(std::uint32_t code) {
    return code == kWindowsBrokenPipe || code == kWindowsInvalidHandle || code == kServiceStopped ||
           code == kNoService || code == kInvalidHandle;
}
} // namespace pcsc

namespace {
// Each forwarder returns this while nothing is bound, and PCSCCode turns it back into the 32-bit
// code 0x80100001.
constexpr LONG kNotLoaded = static_cast<LONG>(pcsc::kInternalError);
} // namespace

TPCSCRaw::~TPCSCRaw() {
    // After a failed or missing Load there is nothing to release, because that path has already
    // emptied the table.
    if (loaded_)
        Unload();
}

void TPCSCRaw::ClearEntryPoints() {
    beginTransaction_ = nullptr;
    cancel_ = nullptr;
    connect_ = nullptr;
    control_ = nullptr;
    disconnect_ = nullptr;
    endTransaction_ = nullptr;
    establishContext_ = nullptr;
    freeMemory_ = nullptr;
    getAttrib_ = nullptr;
    getStatusChange_ = nullptr;
    listReaders_ = nullptr;
    listReaderGroups_ = nullptr;
    reconnect_ = nullptr;
    releaseContext_ = nullptr;
    transmit_ = nullptr;
    setAttrib_ = nullptr;
    status_ = nullptr;
}

int TPCSCRaw::Load() {
    // A repeated Load drops the current binding first and then rebinds from scratch.
    if (loaded_)
        Unload();
    // Cleared before the open, so a failed open (result 1) leaves every pointer null.
    ClearEntryPoints();
    // A set, non-empty ORVENA_PCSC_LIBRARY names the library to open. Otherwise the default client
    // library name is used.
    const char* override = std::getenv("ORVENA_PCSC_LIBRARY");
    if (!library_.Open(override && *override ? override : "libpcsclite.so.1"))
        return 1;
    // Every entry point is resolved, even where a failure is already known,
    // so the table is never half filled.
    bool all = true;
    all &= library_.Resolve("SCardBeginTransaction", beginTransaction_);
    all &= library_.Resolve("SCardCancel", cancel_);
    all &= library_.Resolve("SCardConnect", connect_);
    all &= library_.Resolve("SCardControl", control_);
    all &= library_.Resolve("SCardDisconnect", disconnect_);
    all &= library_.Resolve("SCardEndTransaction", endTransaction_);
    all &= library_.Resolve("SCardEstablishContext", establishContext_);
    all &= library_.Resolve("SCardFreeMemory", freeMemory_);
    all &= library_.Resolve("SCardGetAttrib", getAttrib_);
    all &= library_.Resolve("SCardGetStatusChange", getStatusChange_);
    all &= library_.Resolve("SCardListReaders", listReaders_);
    all &= library_.Resolve("SCardListReaderGroups", listReaderGroups_);
    all &= library_.Resolve("SCardReconnect", reconnect_);
    all &= library_.Resolve("SCardReleaseContext", releaseContext_);
    all &= library_.Resolve("SCardTransmit", transmit_);
    all &= library_.Resolve("SCardSetAttrib", setAttrib_);
    all &= library_.Resolve("SCardStatus", status_);
    // When any function is missing, the partial table is wiped, the library is closed and the
    // result is 2. loaded_ stays false, so the forwarders keep returning kNotLoaded.
    if (!all) {
        ClearEntryPoints();
        library_.Close();
        return 2;
    }
    loaded_ = true;
    return 0;
}

bool TPCSCRaw::Unload() {
    // A second Unload, or one with no binding, does nothing and returns false.
    if (!loaded_)
        return false;
    // loaded_ drops before the pointers are cleared, so the forwarders already answer kNotLoaded
    // while the table empties.
    loaded_ = false;
    ClearEntryPoints();
    library_.Close();
    return true;
}

LONG TPCSCRaw::SCardEstablishContext(DWORD scope, LPCVOID reserved1, LPCVOID reserved2,
                                     SCARDCONTEXT* context) const {
    return loaded_ ? establishContext_(scope, reserved1, reserved2, context) : kNotLoaded;
}

LONG TPCSCRaw::SCardReleaseContext(SCARDCONTEXT context) const {
    return loaded_ ? releaseContext_(context) : kNotLoaded;
}

LONG TPCSCRaw::SCardCancel(SCARDCONTEXT context) const {
    return loaded_ ? cancel_(context) : kNotLoaded;
}

LONG TPCSCRaw::SCardListReaders(SCARDCONTEXT context, LPCSTR groups, LPSTR readers,
                                DWORD* length) const {
    return loaded_ ? listReaders_(context, groups, readers, length) : kNotLoaded;
}

LONG TPCSCRaw::SCardGetStatusChange(SCARDCONTEXT context, DWORD timeout, SCARD_READERSTATE* states,
                                    DWORD count) const {
    return loaded_ ? getStatusChange_(context, timeout, states, count) : kNotLoaded;
}

LONG TPCSCRaw::SCardConnect(SCARDCONTEXT context, LPCSTR reader, DWORD shareMode,
                            DWORD preferredProtocols, SCARDHANDLE* card,
                            DWORD* activeProtocol) const {
    return loaded_ ? connect_(context, reader, shareMode, preferredProtocols, card, activeProtocol)
                   : kNotLoaded;
}

LONG TPCSCRaw::SCardDisconnect(SCARDHANDLE card, DWORD disposition) const {
    return loaded_ ? disconnect_(card, disposition) : kNotLoaded;
}

LONG TPCSCRaw::SCardBeginTransaction(SCARDHANDLE card) const {
    return loaded_ ? beginTransaction_(card) : kNotLoaded;
}

LONG TPCSCRaw::SCardEndTransaction(SCARDHANDLE card, DWORD disposition) const {
    return loaded_ ? endTransaction_(card, disposition) : kNotLoaded;
}

LONG TPCSCRaw::SCardTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, LPCBYTE sendBuffer,
                             DWORD sendLength, SCARD_IO_REQUEST* receivePci, LPBYTE receiveBuffer,
                             DWORD* receiveLength) const {
    return loaded_ ? transmit_(card, sendPci, sendBuffer, sendLength, receivePci, receiveBuffer,
                               receiveLength)
                   : kNotLoaded;
}

LONG TPCSCRaw::SCardControl(SCARDHANDLE card, DWORD controlCode, LPCVOID inBuffer, DWORD inLength,
                            LPVOID outBuffer, DWORD outLength, DWORD* bytesReturned) const {
    return loaded_ ? control_(card, controlCode, inBuffer, inLength, outBuffer, outLength,
                              bytesReturned)
                   : kNotLoaded;
}

// The service's own formula (reader.h), not the Windows device control one.
DWORD TPCSCRaw::ControlCode(DWORD function) {
    return 0x42000000 + function;
}

int MultiStringToList(const char* buffer, std::size_t length, std::vector<std::string>* list) {
    // A null list gives -1 and nothing is touched. Every other path clears the list first, so a
    // malformed buffer also leaves it empty.
    if (!list)
        return -1;
    list->clear();
    // No buffer, or a zero length, gives an empty list, not an error.
    if (!buffer || length == 0)
        return 0;
    // A single byte is valid only when it is the lone terminator.
    if (length == 1)
        return buffer[0] == '\0' ? 0 : -1;
    // Both final bytes must be zero. The bytes a, b, zero (length 3) fail here, because the
    // second-to-last byte is b.
    if (buffer[length - 1] != '\0' || buffer[length - 2] != '\0')
        return -1;
    std::size_t start = 0;
    // The loop stops before the final terminator, and each zero ends an entry. Example: a, b,
    // zero, c, zero, zero (length 6) ends entries at i=2 and i=4, which gives the list "ab", "c".
    for (std::size_t i = 0; i + 1 < length; ++i) {
        if (buffer[i] != '\0')
            continue;
        // Two zeros in a row would make an empty entry. It is skipped because i equals start.
        if (i > start)
            list->emplace_back(buffer + start, i - start);
        start = i + 1;
    }
    return 0;
}

} // namespace orvena
