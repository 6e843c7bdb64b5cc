// Stands between the program and the smart-card service's library and keeps
// the time the calling thread spends inside the service's calls, so that a
// measurement can tell the program's own share of a card read from the waits
// for the service and the card.
#include <PCSC/winscard.h>
#include <chrono>
#include <dlfcn.h>

// C linkage and default visibility, so the program finds the same SCard names in this library as
// in the service's own.
#define SHIM_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// Opens the real service library once, on the first call; a function-local static is set up only
// once, even across threads. If the library cannot be opened, every lookup gives null.
void* Real(const char* name) {
    static void* library = dlopen("libpcsclite.so.1", RTLD_NOW | RTLD_LOCAL);
    return library ? dlsym(library, name) : nullptr;
}

// Casts the symbol to the type of the winscard.h declaration, so each wrapper calls the real
// function with that function's own signature.
template <typename Function>
Function* Forward(const char* name) {
    return reinterpret_cast<Function*>(Real(name));
}

// Per thread: the monitoring threads wait in the service at the same time.
thread_local long long serviceNanoseconds = 0;
// Counts SCardTransmit calls only, one for each command sent to the card.
thread_local long transmitCount = 0;

// Adds the time from its creation to its destruction to this thread's total. Each wrapper declares
// it first, so the forwarded call, symbol lookup included, is covered.
struct Timed {
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    ~Timed() {
        serviceNanoseconds += std::chrono::duration_cast<std::chrono::nanoseconds>(
                                  std::chrono::steady_clock::now() - start)
                                  .count();
    }
};

} // namespace

// Gives the total of the calling thread only.
SHIM_EXPORT long long PcscTimingShim_ServiceNanoseconds() {
    return serviceNanoseconds;
}
SHIM_EXPORT long PcscTimingShim_TransmitCount() {
    return transmitCount;
}
// Clears the calling thread's counters only; other threads keep theirs.
SHIM_EXPORT void PcscTimingShim_Reset() {
    serviceNanoseconds = 0;
    transmitCount = 0;
}

// The only wrapper that also counts its calls.
SHIM_EXPORT LONG SCardTransmit(SCARDHANDLE card, const SCARD_IO_REQUEST* sendPci, LPCBYTE send,
                               DWORD sendLength, SCARD_IO_REQUEST* receivePci, LPBYTE receive,
                               LPDWORD receiveLength) {
    const Timed timed;
    ++transmitCount;
    return Forward<decltype(SCardTransmit)>("SCardTransmit")(card, sendPci, send, sendLength,
                                                             receivePci, receive, receiveLength);
}

// Defines an exported wrapper that times the call and passes it on unchanged. `params` and `args`
// are the parameter and argument lists, each given with its parentheses.
#define SHIM_FORWARD(name, params, args)                                                           \
    SHIM_EXPORT LONG name params {                                                                 \
        const Timed timed;                                                                         \
        return Forward<decltype(name)>(#name) args;                                                \
    }

SHIM_FORWARD(SCardEstablishContext, (DWORD a, LPCVOID b, LPCVOID c, LPSCARDCONTEXT d), (a, b, c, d))
SHIM_FORWARD(SCardReleaseContext, (SCARDCONTEXT a), (a))
SHIM_FORWARD(SCardCancel, (SCARDCONTEXT a), (a))
SHIM_FORWARD(SCardListReaders, (SCARDCONTEXT a, LPCSTR b, LPSTR c, LPDWORD d), (a, b, c, d))
SHIM_FORWARD(SCardListReaderGroups, (SCARDCONTEXT a, LPSTR b, LPDWORD c), (a, b, c))
SHIM_FORWARD(SCardGetStatusChange, (SCARDCONTEXT a, DWORD b, SCARD_READERSTATE* c, DWORD d),
             (a, b, c, d))
SHIM_FORWARD(SCardConnect, (SCARDCONTEXT a, LPCSTR b, DWORD c, DWORD d, LPSCARDHANDLE e, LPDWORD f),
             (a, b, c, d, e, f))
SHIM_FORWARD(SCardReconnect, (SCARDHANDLE a, DWORD b, DWORD c, DWORD d, LPDWORD e), (a, b, c, d, e))
SHIM_FORWARD(SCardDisconnect, (SCARDHANDLE a, DWORD b), (a, b))
SHIM_FORWARD(SCardBeginTransaction, (SCARDHANDLE a), (a))
SHIM_FORWARD(SCardEndTransaction, (SCARDHANDLE a, DWORD b), (a, b))
SHIM_FORWARD(SCardStatus,
             (SCARDHANDLE a, LPSTR b, LPDWORD c, LPDWORD d, LPDWORD e, LPBYTE f, LPDWORD g),
             (a, b, c, d, e, f, g))
SHIM_FORWARD(SCardControl,
             (SCARDHANDLE a, DWORD b, LPCVOID c, DWORD d, LPVOID e, DWORD f, LPDWORD g),
             (a, b, c, d, e, f, g))
SHIM_FORWARD(SCardGetAttrib, (SCARDHANDLE a, DWORD b, LPBYTE c, LPDWORD d), (a, b, c, d))
SHIM_FORWARD(SCardSetAttrib, (SCARDHANDLE a, DWORD b, LPCBYTE c, DWORD d), (a, b, c, d))
SHIM_FORWARD(SCardFreeMemory, (SCARDCONTEXT a, LPCVOID b), (a, b))
