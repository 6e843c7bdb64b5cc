#pragma once

#include "terminal/main_thread_invoker.h"
#include "terminal/monitor_threads.h"
#include "terminal/pcsc_raw.h"
#include "terminal/reader_object.h"
#include "terminal/terminal_events.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvena {

// How a present card is to be read.
enum class CardKind {
    None,              // nothing to do
    UnknownMemoryCard, // woken up; the reader reports it again as a memory card
    KVKByCommands,
    EGK,
    KVKMemoryCard,
};

// The main window's PC/SC side without any widget: the binding, the main
// context, the known readers and the reader-list thread. Main thread only.
class TPCSCSession {
public:
    TPCSCSession(TerminalEventSink& events, MainThreadInvoker& invoker);
    ~TPCSCSession();
    TPCSCSession(const TPCSCSession&) = delete;
    TPCSCSession& operator=(const TPCSCSession&) = delete;

    // Binds the service and establishes the main context; silent when the
    // service's library is missing.
    void EstablishPCSCConnection();
    // Creates the reader-list thread, suspended.
    void CreateReaderListThread();
    // Runs the reader-list update once and starts the reader-list thread.
    void StartMonitoring();
    // Clears `names` and fills it with the readers the service lists.
    void ListReaders(std::vector<std::string>& names);
    void ReaderListChanged();
    void UpdateReaderList();
    TReaderObject* FindReader(std::string_view name) const;
    // Stops the threads and releases everything, in teardown order.
    void ClosePCSC();

    // Called with each present card that needs reading (main thread).
    std::function<void(CardKind kind, TReaderObject& reader)> OnCardToRead;

    static CardKind ClassifyCard(CardState state, std::string_view atrText);

    const TPCSCRaw& Binding() const { return pcsc_; }
    SCARDCONTEXT MainContext() const { return context_; }
    std::vector<std::string> ReaderNames() const;

private:
    // Tries system scope, then user scope; reports a failure with its code.
    bool EstablishMainContext();
    void CardStateChanged(TReaderObject& sender);

    TerminalEventSink& events_;
    MainThreadInvoker& invoker_;
    TPCSCRaw pcsc_;
    SCARDCONTEXT context_ = 0;
    std::unique_ptr<TReaderListThread> listThread_;
    std::vector<std::pair<std::string, std::unique_ptr<TReaderObject>>> readers_;
    bool closed_ = false;
};

} // namespace orvena
