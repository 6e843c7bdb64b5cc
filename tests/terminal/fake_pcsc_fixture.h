/*
 * Loads the fake smart-card service library once per test run and finds its control functions by
 * name. Tests use them to script readers, card states, transmit replies and failures, and to read
 * back the calls made. Bind puts the library's path in the environment variable the program reads,
 * so both use the same library. Each Bind call resets the fake, so every fixture that binds it
 * starts from a clean state.
 */
#pragma once

#include "fakes/fake_pcsc_control.h"
#include "terminal/main_thread_invoker.h"
#include "terminal/recording_sink.h"
#include "terminal/terminal_events.h"

#include <chrono>
#include <cstdlib>
#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace orvena::test {

// The fake service's control functions, from the same library the program binds.
struct FakePCSC {
    void (*Reset)();
    void (*SetEstablishResult)(DWORD, LONG);
    void (*FailListReaders)(LONG, int);
    void (*AddReader)(const char*);
    void (*RemoveReader)(const char*);
    void (*SetReaderState)(const char*, DWORD, const unsigned char*, DWORD);
    void (*SetTransmitResponse)(const unsigned char*, DWORD);
    void (*SetActiveProtocol)(DWORD);
    void (*SetTransmitHandler)(FakePCSC_TransmitHandler, void*);
    void (*SetServiceDown)(int);
    void (*GetCalls)(FakePCSC_Calls*);

    // Fills a zeroed FakePCSC_Calls through the library and returns it by value.
    FakePCSC_Calls Calls() const {
        FakePCSC_Calls calls{};
        GetCalls(&calls);
        return calls;
    }

    // The static is filled on the first call only. A missing library or entry point is recorded as
    // a test failure.
    static FakePCSC& Bind() {
        static FakePCSC fake = [] {
            setenv("ORVENA_PCSC_LIBRARY", FAKE_PCSC_PATH, 1);
            void* handle = dlopen(FAKE_PCSC_PATH, RTLD_NOW | RTLD_LOCAL); // kept for the run
            EXPECT_NE(handle, nullptr) << dlerror();
            FakePCSC f{};
            // Casts the dlsym result to the exact pointer type of the member it fills, so each
            // lookup needs only the member and its exported name.
            auto get = [handle](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
                EXPECT_NE(fn, nullptr) << name;
            };
            get(f.Reset, "FakePCSC_Reset");
            get(f.SetEstablishResult, "FakePCSC_SetEstablishResult");
            get(f.FailListReaders, "FakePCSC_FailListReaders");
            get(f.AddReader, "FakePCSC_AddReader");
            get(f.RemoveReader, "FakePCSC_RemoveReader");
            get(f.SetReaderState, "FakePCSC_SetReaderState");
            get(f.SetTransmitResponse, "FakePCSC_SetTransmitResponse");
            get(f.SetActiveProtocol, "FakePCSC_SetActiveProtocol");
            get(f.SetTransmitHandler, "FakePCSC_SetTransmitHandler");
            get(f.SetServiceDown, "FakePCSC_SetServiceDown");
            get(f.GetCalls, "FakePCSC_GetCalls");
            return f;
        }();
        fake.Reset();
        return fake;
    }
};

} // namespace orvena::test
