#include "terminal/status_change_waiter.h"

#include <condition_variable>

namespace orvena {
namespace {
constexpr std::uint32_t kTimeout = 0x8010000A;
constexpr std::uint32_t kCommunicationError = 0x80100013;

// A wait in progress when the service ends fails with a communication error;
// later calls on that context report the connection-lost codes.
bool ContextLost(std::uint32_t code) {
    return code == kCommunicationError || pcsc::IsConnectionLost(code);
}
} // namespace

StatusChangeWaiter::StatusChangeWaiter(const TPCSCRaw& pcsc, std::string readerName)
    : pcsc_(pcsc), readerName_(std::move(readerName)) {
    EstablishContext();
}

StatusChangeWaiter::~StatusChangeWaiter() {
    Stop();
    ReleaseContext();
}

bool StatusChangeWaiter::EstablishContext() {
    SCARDCONTEXT context = 0;
    if (pcsc_.SCardEstablishContext(pcsc::kScopeSystem, nullptr, nullptr, &context) != 0)
        context = 0;
    std::lock_guard lock(contextMutex_);
    context_ = context;
    return context_ != 0;
}

void StatusChangeWaiter::ReleaseContext() {
    std::lock_guard lock(contextMutex_);
    if (context_ != 0)
        pcsc_.SCardReleaseContext(context_);
    context_ = 0;
}

void StatusChangeWaiter::Start(ChangeHandler onChange, ServiceHandler onServiceChange) {
    if (thread_.joinable())
        return;
    onChange_ = std::move(onChange);
    onServiceChange_ = std::move(onServiceChange);
    thread_ = std::jthread([this](std::stop_token stop) { Run(stop); });
}

void StatusChangeWaiter::Stop() {
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    {
        std::lock_guard lock(contextMutex_);
        if (context_ != 0)
            pcsc_.SCardCancel(context_);
    }
    thread_.join();
}

void StatusChangeWaiter::Pause(std::stop_token stop, std::chrono::milliseconds duration) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    wake.wait_for(lock, stop, duration, [] { return false; });
}

void StatusChangeWaiter::Run(std::stop_token stop) {
    SCARD_READERSTATE state{};
    state.szReader = readerName_.c_str();
    state.pvUserData = nullptr;
    state.dwCurrentState = 0;
    state.dwEventState = 0;
    state.cbAtr = 0;
    bool lost = false;
    while (!stop.stop_requested()) {
        SCARDCONTEXT context = 0;
        {
            std::lock_guard lock(contextMutex_);
            context = context_;
        }
        // A context that the service dropped never recovers; a new one is
        // needed to notice the service coming back.
        if (context == 0 && lost && !EstablishContext()) {
            Pause(stop, std::chrono::milliseconds(kWaitSliceMs));
            continue;
        }
        if (context == 0 && lost) {
            lost = false;
            state.dwCurrentState = 0; // report the state afresh
            if (onServiceChange_)
                onServiceChange_(stop);
            continue;
        }
        const std::uint32_t result =
            PCSCCode(pcsc_.SCardGetStatusChange(context, kWaitSliceMs, &state, 1));
        if (result == pcsc::kCancelled)
            break;
        if (result == 0) {
            state.dwCurrentState = state.dwEventState;
            if (onChange_)
                onChange_(state, stop);
            continue;
        }
        if (result == kTimeout)
            continue;
        if (context != 0 && ContextLost(result)) {
            ReleaseContext();
            lost = true;
            if (onServiceChange_)
                onServiceChange_(stop);
        } else if (context == 0) {
            lost = true; // never had a context: keep trying to get one
        }
        // Failing at once would otherwise spin while the service is away.
        Pause(stop, std::chrono::milliseconds(kWaitSliceMs));
    }
}

} // namespace orvena
