// A stand-in for the smart-card service's client library, for states that the
// virtual reader driver cannot produce (mute cards, exclusive use, odd reader
// names, failing listings). Built as a shared library with the service's
// entry-point names; FAKE_PCSC_INCOMPLETE leaves one out.
#include "fake_pcsc_control.h"

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

// extern "C" gives the entry points the unmangled names of the service's client library, and
// default visibility keeps them exported even in a build with hidden visibility.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// One fake reader: state holds SCARD_STATE_* bits, and atr is the answer to reset that status
// changes copy out.
struct Reader {
    DWORD state = SCARD_STATE_EMPTY;
    std::vector<unsigned char> atr;
    DWORD counter = 0; // bumps with every change, kept in the upper 16 bits
};

// All fake state, guarded by mutex. changed wakes SCardGetStatusChange waiters whenever readers,
// the PnP counter, a cancellation or the service's availability change.
struct Service {
    std::mutex mutex;
    std::condition_variable changed;
    std::map<std::string, Reader> readers;
    // order keeps insertion order for SCardListReaders, since the map sorts by name.
    std::vector<std::string> order;
    DWORD pnpCounter = 0;
    // Maps a scope to a forced error code; an absent scope or a code of 0 lets the call succeed.
    std::map<DWORD, LONG> establishResult;
    LONG listFailure = 0;
    // listFailures is how many more SCardListReaders calls will return listFailure.
    int listFailures = 0;
    // contexts holds the live contexts, and cancelled holds those with a pending SCardCancel that
    // the next status-change wait consumes.
    std::set<SCARDCONTEXT> contexts;
    std::set<SCARDCONTEXT> cancelled;
    SCARDCONTEXT nextContext = 0x1000;
    SCARDHANDLE nextHandle = 0x2000;
    std::vector<unsigned char> response = {0x90, 0x00};
    DWORD activeProtocol = SCARD_PROTOCOL_T1;
    bool down = false;
    FakePCSC_TransmitHandler transmitHandler = nullptr;
    void* transmitContext = nullptr;
    FakePCSC_Calls calls{};
};

// A function-local static, created on first use by any entry point or control function and shared
// by all of them.
Service& TheService() {
    static Service service;
    return service;
}

// For state EMPTY and counter 3 the result is EMPTY | 0x30000. A change in either part makes it
// differ from the caller's dwCurrentState.
DWORD EventBits(const Reader& reader) {
    return reader.state | (reader.counter << 16);
}

} // namespace

// contexts, cancelled and the id counters survive a reset, so contexts opened before it stay
// valid. pnpCounter is bumped, not cleared, so a waiter sees a change.
FAKE_EXPORT void FakePCSC_Reset() {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    s.readers.clear();
    s.order.clear();
    s.establishResult.clear();
    s.listFailure = 0;
    s.listFailures = 0;
    s.response = {0x90, 0x00};
    s.activeProtocol = SCARD_PROTOCOL_T1;
    s.down = false;
    s.transmitHandler = nullptr;
    s.transmitContext = nullptr;
    s.calls = FakePCSC_Calls{};
    ++s.pnpCounter;
    s.changed.notify_all();
}

FAKE_EXPORT void FakePCSC_SetEstablishResult(DWORD scope, LONG code) {
    std::lock_guard lock(TheService().mutex);
    TheService().establishResult[scope] = code;
}

FAKE_EXPORT void FakePCSC_FailListReaders(LONG code, int times) {
    std::lock_guard lock(TheService().mutex);
    TheService().listFailure = code;
    TheService().listFailures = times;
}

FAKE_EXPORT void FakePCSC_AddReader(const char* name) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    // A duplicate name leaves readers and order alone but still bumps the PnP counter.
    if (s.readers.emplace(name, Reader{}).second)
        s.order.emplace_back(name);
    ++s.pnpCounter;
    s.changed.notify_all();
}

FAKE_EXPORT void FakePCSC_RemoveReader(const char* name) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    s.readers.erase(name);
    std::erase(s.order, std::string(name));
    ++s.pnpCounter;
    s.changed.notify_all();
}

FAKE_EXPORT void FakePCSC_SetReaderState(const char* name, DWORD stateBits,
                                         const unsigned char* atr, DWORD atrLength) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    auto it = s.readers.find(name);
    if (it == s.readers.end())
        return;
    it->second.state = stateBits;
    // A null atr stores an empty ATR, because assign(atr, atr) is an empty range.
    it->second.atr.assign(atr, atr ? atr + atrLength : atr);
    // The bump makes waiters see a change even when stateBits equals the old state.
    ++it->second.counter;
    s.changed.notify_all();
}

FAKE_EXPORT void FakePCSC_SetTransmitResponse(const unsigned char* response, DWORD length) {
    std::lock_guard lock(TheService().mutex);
    TheService().response.assign(response, response + length);
}

FAKE_EXPORT void FakePCSC_SetTransmitHandler(FakePCSC_TransmitHandler handler, void* context) {
    std::lock_guard lock(TheService().mutex);
    TheService().transmitHandler = handler;
    TheService().transmitContext = context;
}

FAKE_EXPORT void FakePCSC_SetActiveProtocol(DWORD protocol) {
    std::lock_guard lock(TheService().mutex);
    TheService().activeProtocol = protocol;
}

FAKE_EXPORT void FakePCSC_SetServiceDown(int down) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    s.down = down != 0;
    if (s.down)
        s.contexts.clear(); // a restarted service knows none of the old contexts
    // Both going down and coming back bump the counter, so PnP waiters are woken either way.
    ++s.pnpCounter;
    s.changed.notify_all();
}

FAKE_EXPORT void FakePCSC_GetCalls(FakePCSC_Calls* calls) {
    std::lock_guard lock(TheService().mutex);
    *calls = TheService().calls;
}

// The service's entry points.

FAKE_EXPORT LONG SCardEstablishContext(DWORD scope, LPCVOID, LPCVOID, LPSCARDCONTEXT context) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    ++s.calls.establish;
    if (s.down)
        return SCARD_E_NO_SERVICE;
    const auto it = s.establishResult.find(scope);
    if (it != s.establishResult.end() && it->second != 0)
        return it->second;
    *context = s.nextContext++;
    s.contexts.insert(*context);
    return SCARD_S_SUCCESS;
}

FAKE_EXPORT LONG SCardReleaseContext(SCARDCONTEXT context) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    ++s.calls.release;
    // An unknown context, one already released, or one dropped while the service was down fails
    // with SCARD_E_INVALID_HANDLE.
    return s.contexts.erase(context) ? SCARD_S_SUCCESS : SCARD_E_INVALID_HANDLE;
}

FAKE_EXPORT LONG SCardCancel(SCARDCONTEXT context) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    ++s.calls.cancel;
    if (!s.contexts.count(context))
        return SCARD_E_INVALID_HANDLE;
    // The cancellation is only recorded here. The next SCardGetStatusChange on this context,
    // whether already waiting or called later, returns SCARD_E_CANCELLED and consumes it.
    s.cancelled.insert(context);
    s.changed.notify_all();
    return SCARD_S_SUCCESS;
}

FAKE_EXPORT LONG SCardListReaders(SCARDCONTEXT context, LPCSTR, LPSTR readers, LPDWORD length) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    ++s.calls.listReaders;
    if (s.down)
        return SCARD_E_NO_SERVICE;
    // Forced failures are checked before the context, so they apply even to an unknown context.
    if (s.listFailures > 0) {
        --s.listFailures;
        return s.listFailure;
    }
    if (!s.contexts.count(context))
        return SCARD_E_INVALID_HANDLE;
    if (s.order.empty())
        return SCARD_E_NO_READERS_AVAILABLE;
    // Each name is followed by a NUL, then one more NUL ends the list: readers "A" and "BC" give
    // "A\0BC\0\0", 6 bytes.
    std::string multi;
    for (const auto& name : s.order) {
        multi += name;
        multi += '\0';
    }
    multi += '\0';
    // A null buffer is a size query that only fills length; with a buffer, length must be at least
    // the full size.
    if (readers) {
        if (*length < multi.size())
            return SCARD_E_INSUFFICIENT_BUFFER;
        std::memcpy(readers, multi.data(), multi.size());
    }
    *length = static_cast<DWORD>(multi.size());
    return SCARD_S_SUCCESS;
}

FAKE_EXPORT LONG SCardGetStatusChange(SCARDCONTEXT context, DWORD timeout,
                                      SCARD_READERSTATE* states, DWORD count) {
    Service& s = TheService();
    std::unique_lock lock(s.mutex);
    ++s.calls.getStatusChange;
    if (s.down)
        return SCARD_E_NO_SERVICE;
    if (!s.contexts.count(context))
        return SCARD_E_INVALID_HANDLE;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout);
    for (;;) {
        if (s.cancelled.erase(context))
            return SCARD_E_CANCELLED;
        if (s.down)
            return SCARD_E_NO_SERVICE;
        bool any = false;
        for (DWORD i = 0; i < count; ++i) {
            SCARD_READERSTATE& state = states[i];
            DWORD event = 0;
            // The PnP notification pseudo-reader carries only the counter in its upper 16 bits.
            // Any add, remove, reset or service change therefore reports it as changed.
            if (std::strcmp(state.szReader, "\\\\?PnP?\\Notification") == 0) {
                event = s.pnpCounter << 16;
            } else {
                const auto it = s.readers.find(state.szReader);
                if (it == s.readers.end()) {
                    // A name with no fake reader reports UNKNOWN | UNAVAILABLE and no ATR.
                    event = SCARD_STATE_UNKNOWN | SCARD_STATE_UNAVAILABLE;
                    state.cbAtr = 0;
                } else {
                    event = EventBits(it->second);
                    state.cbAtr = static_cast<DWORD>(it->second.atr.size());
                    if (!it->second.atr.empty())
                        std::memcpy(state.rgbAtr, it->second.atr.data(), it->second.atr.size());
                }
            }
            // The whole dwCurrentState is compared, so a caller passing 0 gets an immediate return
            // with every reader's present state.
            if (event != state.dwCurrentState) {
                state.dwEventState = event | SCARD_STATE_CHANGED;
                any = true;
            } else {
                state.dwEventState = event;
            }
        }
        if (any)
            return SCARD_S_SUCCESS;
        // Any notify from a control function, and any spurious wakeup, reruns the scan; only the
        // deadline passing ends the wait with SCARD_E_TIMEOUT.
        if (s.changed.wait_until(lock, deadline) == std::cv_status::timeout)
            return SCARD_E_TIMEOUT;
    }
}

FAKE_EXPORT LONG SCardConnect(SCARDCONTEXT context, LPCSTR reader, DWORD shareMode,
                              DWORD preferredProtocols, LPSCARDHANDLE card,
                              LPDWORD activeProtocol) {
    Service& s = TheService();
    std::lock_guard lock(s.mutex);
    ++s.calls.connect;
    // The arguments are recorded before any check, so tests see them even when the connect fails.
    // lastConnectNameLength keeps the full length when the copied name is cut to fit the buffer.
    s.calls.lastShareMode = shareMode;
    s.calls.lastPreferredProtocols = preferredProtocols;
    s.calls.lastConnectNameLength = std::strlen(reader);
    std::strncpy(s.calls.lastConnectName, reader, sizeof s.calls.lastConnectName - 1);
    if (!s.contexts.count(context))
        return SCARD_E_INVALID_HANDLE;
    if (!s.readers.count(reader))
        return SCARD_E_UNKNOWN_READER;
    *card = s.nextHandle++;
    *activeProtocol = shareMode == SCARD_SHARE_DIRECT ? 0 : s.activeProtocol;
    return SCARD_S_SUCCESS;
}

// Reconnect and the transaction calls succeed without any checks and touch no state.
FAKE_EXPORT LONG SCardReconnect(SCARDHANDLE, DWORD, DWORD, DWORD, LPDWORD) {
    return SCARD_S_SUCCESS;
}

FAKE_EXPORT LONG SCardDisconnect(SCARDHANDLE, DWORD) {
    std::lock_guard lock(TheService().mutex);
    ++TheService().calls.disconnect;
    return SCARD_S_SUCCESS;
}

FAKE_EXPORT LONG SCardBeginTransaction(SCARDHANDLE) {
    return SCARD_S_SUCCESS;
}
FAKE_EXPORT LONG SCardEndTransaction(SCARDHANDLE, DWORD) {
    return SCARD_S_SUCCESS;
}

#ifndef FAKE_PCSC_INCOMPLETE
// Returns success without filling any of its outputs.
FAKE_EXPORT LONG SCardStatus(SCARDHANDLE, LPSTR, LPDWORD, LPDWORD, LPDWORD, LPBYTE, LPDWORD) {
    return SCARD_S_SUCCESS;
}
#endif

FAKE_EXPORT LONG SCardControl(SCARDHANDLE, DWORD controlCode, LPCVOID, DWORD, LPVOID, DWORD,
                              LPDWORD returned) {
    std::lock_guard lock(TheService().mutex);
    ++TheService().calls.control;
    TheService().calls.lastControlCode = controlCode;
    *returned = 0;
    return SCARD_S_SUCCESS;
}

FAKE_EXPORT LONG SCardTransmit(SCARDHANDLE, const SCARD_IO_REQUEST* sendPci, LPCBYTE send,
                               DWORD sendLength, SCARD_IO_REQUEST*, LPBYTE receive,
                               LPDWORD receiveLength) {
    Service& s = TheService();
    std::unique_lock lock(s.mutex);
    ++s.calls.transmit;
    s.calls.lastTransmitProtocol = sendPci ? sendPci->dwProtocol : 0;
    // The handler and its context are copied under the lock, and the handler runs after it is
    // released. It may therefore call the FakePCSC_ control functions, which take the same
    // non-recursive mutex.
    if (s.transmitHandler) {
        const FakePCSC_TransmitHandler handler = s.transmitHandler;
        void* context = s.transmitContext;
        lock.unlock();
        return handler(context, send, sendLength, receive, receiveLength);
    }
    // Without a handler, every command gets the fixed response, 90 00 by default, and
    // receiveLength must be at least its size.
    if (*receiveLength < s.response.size())
        return SCARD_E_INSUFFICIENT_BUFFER;
    std::memcpy(receive, s.response.data(), s.response.size());
    *receiveLength = static_cast<DWORD>(s.response.size());
    return SCARD_S_SUCCESS;
}

// The remaining entry points succeed without checks and write nothing to their outputs.
FAKE_EXPORT LONG SCardListReaderGroups(SCARDCONTEXT, LPSTR, LPDWORD) {
    return SCARD_S_SUCCESS;
}
FAKE_EXPORT LONG SCardFreeMemory(SCARDCONTEXT, LPCVOID) {
    return SCARD_S_SUCCESS;
}
FAKE_EXPORT LONG SCardGetAttrib(SCARDHANDLE, DWORD, LPBYTE, LPDWORD) {
    return SCARD_S_SUCCESS;
}
FAKE_EXPORT LONG SCardSetAttrib(SCARDHANDLE, DWORD, LPCBYTE, DWORD) {
    return SCARD_S_SUCCESS;
}
