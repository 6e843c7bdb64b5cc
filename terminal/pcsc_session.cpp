/*
 * Runs the program's PC/SC session on the main thread. EstablishPCSCConnection binds the library
 * and opens the main context. StartMonitoring syncs the reader list once and then starts the list
 * thread, whose hand-overs call ReaderListChanged. Each listed reader gets an object whose state
 * changes come back through CardStateChanged. There ClassifyCard decides whether a card is woken,
 * handed to OnCardToRead or ignored. ClosePCSC tears all of this down, at most once.
 */
#include "terminal/pcsc_session.h"

#include "decode/text.h"

#include <algorithm>

namespace orvena {
namespace {
constexpr std::string_view kUnknownCardATR = "3B 07 55 4E 4B 4E 4F 57 4E";
constexpr std::string_view kKVKATRStart = "3B 04";
} // namespace

TPCSCSession::TPCSCSession(TerminalEventSink& events, MainThreadInvoker& invoker)
    : events_(events), invoker_(invoker) {}

TPCSCSession::~TPCSCSession() {
    ClosePCSC();
}

void TPCSCSession::EstablishPCSCConnection() {
    // A load failure returns with no report and no context. context_ stays 0, and later list calls
    // get the internal-error code, which is not a lost connection, so no reconnect is tried.
    if (pcsc_.Load() != 0)
        return;
    if (EstablishMainContext())
        events_.Report(TerminalEvent::PCSCConnectionEstablished, 0, {});
}

bool TPCSCSession::EstablishMainContext() {
    SCARDCONTEXT context = 0;
    LONG result = pcsc_.SCardEstablishContext(pcsc::kScopeSystem, nullptr, nullptr, &context);
    // Any failure in system scope is retried in user scope, and only the second result is
    // reported.
    if (result != 0)
        result = pcsc_.SCardEstablishContext(pcsc::kScopeUser, nullptr, nullptr, &context);
    if (result != 0) {
        context_ = 0;
        events_.Report(TerminalEvent::EstablishContextFailed, PCSCCode(result), {});
        return false;
    }
    context_ = context;
    return true;
}

void TPCSCSession::CreateReaderListThread() {
    // A thread made earlier is reused, so StartMonitoring after an explicit create does not make a
    // second one.
    if (listThread_)
        return;
    listThread_ = std::make_unique<TReaderListThread>(pcsc_, invoker_);
    listThread_->OnReaderListChange = [this] { ReaderListChanged(); };
}

void TPCSCSession::StartMonitoring() {
    // The first update runs directly, so readers that are already attached are found before any
    // plug event.
    ReaderListChanged();
    CreateReaderListThread();
    listThread_->Start();
}

void TPCSCSession::ListReaders(std::vector<std::string>& names) {
    names.clear();
    // A connection found lost is re-established once and the list asked for
    // again, so that the readers come back without waiting for a plug event.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DWORD length = 0;
        const std::uint32_t result =
            PCSCCode(pcsc_.SCardListReaders(context_, nullptr, nullptr, &length));
        if (result != 0) {
            events_.Report(TerminalEvent::ListReadersFailed, result, {});
            if (attempt > 0 || !pcsc::IsConnectionLost(result))
                return;
            events_.Report(TerminalEvent::PCSCConnectionLost, 0, {});
            // The service has dropped the context, so the release fails, but it
            // still frees what the client library keeps for the handle.
            pcsc_.SCardReleaseContext(context_);
            context_ = 0;
            if (!EstablishMainContext())
                return;
            events_.Report(TerminalEvent::PCSCConnectionReestablished, 0, {});
            continue;
        }
        // The buffer gets at least one byte, so it has storage even when the service reports a
        // length of zero.
        std::vector<char> buffer(std::max<DWORD>(length, 1));
        DWORD filled = static_cast<DWORD>(buffer.size());
        if (pcsc_.SCardListReaders(context_, nullptr, buffer.data(), &filled) == 0)
            MultiStringToList(buffer.data(), std::min<std::size_t>(filled, buffer.size()), &names);
        return;
    }
}

void TPCSCSession::ReaderListChanged() {
    UpdateReaderList();
    // A failed listing leaves current empty, so every known reader is removed and NoReaders
    // follows.
    if (readers_.empty())
        events_.Report(TerminalEvent::NoReaders, 0, {});
}

void TPCSCSession::UpdateReaderList() {
    std::vector<std::string> current;
    ListReaders(current);
    // The loop runs backwards, so erasing entry i shifts only entries that were already checked.
    // Erasing destroys the reader object and, with it, its state thread.
    for (std::size_t i = readers_.size(); i-- > 0;) {
        if (std::find(current.begin(), current.end(), readers_[i].first) != current.end())
            continue;
        const std::string name = readers_[i].first;
        events_.Report(TerminalEvent::ReaderRemoved, 0, name);
        readers_.erase(readers_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    for (const std::string& name : current) {
        // A name listed twice gets only one object, because the first occurrence is added before
        // the second is checked.
        if (FindReader(name))
            continue;
        events_.Report(TerminalEvent::ReaderFound, 0, name);
        auto reader = std::make_unique<TReaderObject>(name, pcsc_, invoker_);
        reader->OnStateChange = [this](TReaderObject& sender) { CardStateChanged(sender); };
        readers_.emplace_back(name, std::move(reader));
    }
}

TReaderObject* TPCSCSession::FindReader(std::string_view name) const {
    for (const auto& [readerName, reader] : readers_)
        if (readerName == name)
            return reader.get();
    return nullptr;
}

std::vector<std::string> TPCSCSession::ReaderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : readers_)
        names.push_back(entry.first);
    return names;
}

CardKind TPCSCSession::ClassifyCard(CardState state, std::string_view atrText) {
    // Mute is tested before Present. Every other state except Present gives None.
    if (state == CardState::Mute)
        return CardKind::KVKMemoryCard;
    if (state != CardState::Present)
        return CardKind::None;
    // ATRText ends every byte with a space, so the text is trimmed before the exact comparison
    // below.
    const std::string_view atr = TrimView(atrText);
    if (atr == kUnknownCardATR)
        return CardKind::UnknownMemoryCard;
    // Any ATR that begins with these two bytes reads as a KVK. Every other present card falls
    // through to EGK.
    if (atr.substr(0, kKVKATRStart.size()) == kKVKATRStart)
        return CardKind::KVKByCommands;
    return CardKind::EGK;
}

void TPCSCSession::CardStateChanged(TReaderObject& sender) {
    const CardKind kind = ClassifyCard(sender.State(), sender.ATR());
    if (kind == CardKind::None)
        return;
    if (kind == CardKind::UnknownMemoryCard) {
        // The wake result is ignored and nothing is read now. A read follows only if a later state
        // change classifies the card differently.
        sender.WakeMemoryCard(context_);
        return;
    }
    if (OnCardToRead)
        OnCardToRead(kind, sender);
}

void TPCSCSession::ClosePCSC() {
    // The destructor calls this as well, and closed_ makes the second call do nothing.
    if (closed_)
        return;
    closed_ = true;
    // The list thread must not hand over a change while readers go away.
    if (listThread_)
        listThread_->Stop();
    readers_.clear(); // each reader stops and joins its own thread
    if (context_ != 0) {
        // Cancel ends any call still pending on the main context before the context is released.
        pcsc_.SCardCancel(context_);
        pcsc_.SCardReleaseContext(context_);
        context_ = 0;
    }
    listThread_.reset();
    // The binding is unloaded last because the readers and threads above call through it until
    // they are gone.
    pcsc_.Unload();
}

} // namespace orvena
