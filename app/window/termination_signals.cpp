/*
 * Uses a self-pipe. The signal handler only writes one byte into a non-blocking pipe, and a socket
 * notifier on the read end turns that byte into a call of onTerminate_ from the event loop. The
 * pipe is process-wide and created only while its read end is still -1. The destructor returns
 * both signals to their default handling.
 */
#include "app/window/termination_signals.h"

#include <QSocketNotifier>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace orvena {
namespace {

int signalPipe[2] = {-1, -1};

void OnSignal(int) {
    const char byte = 1;
    // Nothing else is async-signal-safe here; a full pipe already carries
    // the news.
    [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onTerminate, QObject* parent)
    : QObject(parent), onTerminate_(std::move(onTerminate)) {
    // If the pipe cannot be made, no notifier is created and no handler is installed, so the
    // signals keep their previous handling.
    if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        char buffer[16];
        // Drains every pending byte, so several signals arriving together lead to one call; the
        // non-blocking read end ends the loop.
        while (read(signalPipe[0], buffer, sizeof buffer) > 0) {
        }
        if (onTerminate_)
            onTerminate_();
    });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace orvena
