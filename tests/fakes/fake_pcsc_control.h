#pragma once

// Control interface of the fake smart-card service library that tests bind
// through ORVENA_PCSC_LIBRARY. The test opens the same library with dlopen and
// steers it through these functions.

#include <PCSC/winscard.h>
#include <cstddef>

extern "C" {

// Forget every reader, result override and recorded call.
void FakePCSC_Reset();
// Next establish attempts with this scope fail with `code` (0 succeeds).
void FakePCSC_SetEstablishResult(DWORD scope, LONG code);
// The next `times` reader listings fail with `code`.
void FakePCSC_FailListReaders(LONG code, int times);
// Adds a reader (no card) or removes it; wakes plug-and-play waiters.
void FakePCSC_AddReader(const char* name);
void FakePCSC_RemoveReader(const char* name);
// Sets the state bits and ATR a reader reports; wakes its waiters.
void FakePCSC_SetReaderState(const char* name, DWORD stateBits, const unsigned char* atr,
                             DWORD atrLength);
// Answers every transmit with this response (hex bytes).
void FakePCSC_SetTransmitResponse(const unsigned char* response, DWORD length);
// Answers transmits through `handler` (a simulated card) instead of the
// fixed response; null goes back to the fixed response.
typedef LONG (*FakePCSC_TransmitHandler)(void* context, const unsigned char* command,
                                         DWORD commandLength, unsigned char* response,
                                         DWORD* responseLength);
void FakePCSC_SetTransmitHandler(FakePCSC_TransmitHandler handler, void* context);
// Protocol that connecting reports as active.
void FakePCSC_SetActiveProtocol(DWORD protocol);

// Takes the service away (every call fails as with a stopped service, all
// contexts are forgotten) or brings it back.
void FakePCSC_SetServiceDown(int down);

// What the program did.
struct FakePCSC_Calls {
    int establish;
    int listReaders;
    int connect;
    int disconnect;
    int control;
    int transmit;
    int getStatusChange;
    int cancel;
    int release;
    DWORD lastShareMode;
    DWORD lastPreferredProtocols;
    DWORD lastControlCode;
    size_t lastConnectNameLength;
    char lastConnectName[512];
    DWORD lastTransmitProtocol;
};
void FakePCSC_GetCalls(FakePCSC_Calls* calls);
}
