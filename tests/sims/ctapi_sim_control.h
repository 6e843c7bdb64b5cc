#pragma once

// Control interface of the simulated Navira500 library (libctqnt500.so built
// from ctapi_sim.cpp). The program binds the library through
// ORVENA_LIBRARY_DIR; a test opens the same file with dlopen, which gives the
// same loaded instance, and steers it through these functions. The state
// lives as long as anyone holds the library open, so records erased in one
// import run are gone for the next.
//
// Terminals are known by the port number CT_init receives; one springs into
// being the first time any function names its port.

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// Forgets every terminal, open connection, injected fault and the call log.
void CtSim_Reset(void);

// Stores a record at the end of the terminal's list. A KVK record answers
// READ BINARY with `data`; an eGK record answers the status file, EF.PD and
// EF.VD reads with the three byte strings.
void CtSim_AddKVKRecord(unsigned short port, const unsigned char* data, size_t length);
void CtSim_AddEGKRecord(unsigned short port, const unsigned char* statusText, size_t statusLength,
                        const unsigned char* pdFile, size_t pdLength, const unsigned char* vdFile,
                        size_t vdLength);
size_t CtSim_RecordCount(unsigned short port);

// A detached terminal fails CT_init (-8) and every CT_data (-10).
void CtSim_SetDetached(unsigned short port, int detached);

// The PIN: the first `outstanding` reads of a record (READ BINARY of a KVK
// record, the status file of an eGK record) answer `outstandingStatus`
// (6982 or 6900). When `promptsPerRun` is above 0, the REQUEST ICC after that
// many such answers within one connection answers 6200: the terminal stopped
// waiting for the PIN. Once no read is outstanding any more, reads answer
// `finalStatus` when it is not 0 (6F00 cancelled, 63Cn wrong PIN), else the
// data.
void CtSim_SetPin(unsigned short port, int outstanding, unsigned short outstandingStatus,
                  int promptsPerRun, unsigned short finalStatus);

// The `occurrence`-th sending (1-based, counted from this call) of `command`
// (a name of the call log) to that terminal is answered with `status` alone,
// and does nothing else; with `result` other than 0 CT_data returns `result`
// instead and answers nothing.
void CtSim_Inject(unsigned short port, const char* command, int occurrence, unsigned short status,
                  signed char result);
// The same, answered with `answer` as it stands (status bytes included);
// `claimedLength` above 0 is reported as the answer's length instead of the
// real one (the bytes written stay within the caller's buffer).
void CtSim_InjectAnswer(unsigned short port, const char* command, int occurrence,
                        const unsigned char* answer, size_t length, unsigned int claimedLength);

// One line per call, each ended by "\n": "<ctn> CT_init <port>",
// "<ctn> CT_close", "<ctn> <command>" with the command's name (ResetCT,
// RequestICC, EjectICC, SelectKVK, SelectKVKAlt, ReadKVKRecord, EraseRecord,
// SelectHCA, ReadStatusVD, ReadPD, ReadVD), or "<ctn> ? <dad> <hex>" for a
// command the terminal does not know at that address. The text stays valid
// until the next call of any function here.
const char* CtSim_CallLog(void);
void CtSim_ClearCallLog(void);

#ifdef __cplusplus
}
#endif
