#include "terminal/monitor_threads.h"

#include "terminal/reader_object.h"

namespace orvena {

TReaderListThread::TReaderListThread(const TPCSCRaw& pcsc, MainThreadInvoker& invoker)
    : invoker_(invoker), waiter_(pcsc, pcsc::kPnPNotification) {}

TReaderListThread::~TReaderListThread() {
    Stop();
}

void TReaderListThread::Start() {
    // A lost or returning service is handed over like a change, so the main
    // thread notices the outage at once and finds the readers again after it.
    waiter_.Start([this](const SCARD_READERSTATE&, std::stop_token stop) { HandOver(stop); },
                  [this](std::stop_token stop) { HandOver(stop); });
}

void TReaderListThread::Stop() {
    waiter_.Stop();
}

void TReaderListThread::HandOver(std::stop_token stop) {
    if (!OnReaderListChange)
        return;
    invoker_.RunAndWait(
        [this] {
            if (OnReaderListChange)
                OnReaderListChange();
        },
        stop);
}

TCardStateThread::TCardStateThread(TReaderObject& owner, const TPCSCRaw& pcsc,
                                   MainThreadInvoker& invoker)
    : owner_(owner), invoker_(invoker), waiter_(pcsc, owner.Name()) {}

TCardStateThread::~TCardStateThread() {
    Stop();
}

void TCardStateThread::Start() {
    waiter_.Start([this](const SCARD_READERSTATE& state, std::stop_token stop) {
        // The record is copied on the main thread, where the owner reads it.
        const SCARD_READERSTATE copy = state;
        invoker_.RunAndWait([this, copy] { owner_.UpdateState(copy); }, stop);
    });
}

void TCardStateThread::Stop() {
    waiter_.Stop();
}

} // namespace orvena
