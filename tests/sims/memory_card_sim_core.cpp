/*
 * Keeps one process-wide State that the forwarding libraries call into: the settings a test
 * changes through Control, one log line per entry-point call, a load log, and the sets of open
 * contexts and card handles. Initialize hands out contexts, Connect hands out cards for an open
 * context, ReadMemory copies from Settings::memory for an open card, and Shutdown and Disconnect
 * take them back, so calls must come in that order. Every entry point logs before it checks
 * anything, so refused calls also appear in Calls.
 */
#include "sims/memory_card_sim.h"

#include <algorithm>
#include <cstdio>

namespace orvena::mcsim {
namespace {

struct State {
    Settings settings;
    std::vector<std::string> calls;
    std::vector<std::string> loads;
    std::set<mcard::Context> contexts;
    std::set<mcard::Handle> cards;
    mcard::Context nextContext = kFirstContext;
    mcard::Handle nextCard = kFirstCard;
};

State& TheState() {
    static State state;
    return state;
}

// Zero-padded upper-case hex of at least `digits` characters: Hex(0xC70001) gives 00C70001, and
// Hex(0, 1) gives 0.
std::string Hex(std::uint64_t value, int digits = 8) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

void Log(std::string line) {
    TheState().calls.push_back(std::move(line));
}

} // namespace

// Assigning a fresh State also empties Loads and restarts numbering at kFirstContext and
// kFirstCard.
void Reset() {
    TheState() = State{};
}

Settings& Control() {
    return TheState().settings;
}

const std::vector<std::string>& Calls() {
    return TheState().calls;
}

const std::vector<std::string>& Loads() {
    return TheState().loads;
}

std::string KVKMemoryImage(const std::string& dataTemplate) {
    // Answer to reset, then a directory element naming the KVK application.
    std::string image("\xA2\x13\x10\x91", 4);
    image += std::string("\x82\x08\x4F\x06\xD2\x76\x00\x00\x01\x01", 10);
    // The template starts 14 bytes in, after the 4 header bytes and the 10-byte directory element.
    return image + dataTemplate;
}

void LibraryLoaded(const char* library) {
    TheState().loads.push_back(std::string("load ") + library);
}

void LibraryUnloaded(const char* library) {
    TheState().loads.push_back(std::string("unload ") + library);
}

mcard::Result Initialize(SCARDCONTEXT pcscContext, const char* readerName, mcard::Context* context,
                         std::uint32_t* libraryVersion) {
    State& s = TheState();
    Log("MCardInitialize pcsc=" + Hex(pcscContext, 1) +
        " reader=" + (readerName ? readerName : "(null)"));
    // A set initializeResult takes precedence over the argument checks, and no context is handed
    // out.
    if (s.settings.initializeResult != 0)
        return s.settings.initializeResult;
    if (!readerName || !context || !libraryVersion)
        return kInvalidParameter;
    *context = s.nextContext++;
    *libraryVersion = 0x00010203;
    s.contexts.insert(*context);
    return 0;
}

mcard::Result Shutdown(mcard::Context context) {
    State& s = TheState();
    Log("MCardShutdown context=" + Hex(context));
    // A context that is not open, including one already shut down, gives kInvalidContext.
    return s.contexts.erase(context) ? 0 : kInvalidContext;
}

mcard::Result Connect(mcard::Context context, std::uint32_t connectMode, std::uint8_t cardType,
                      mcard::Handle* card) {
    State& s = TheState();
    Log("MCardConnect context=" + Hex(context) + " mode=" + std::to_string(connectMode) +
        " type=" + std::to_string(cardType));
    if (!s.contexts.count(context))
        return kInvalidContext;
    if (!card)
        return kInvalidParameter;
    // A refused type gets its own code if refusalCodes holds one, and no handle is handed out.
    if (!s.settings.acceptedCardTypes.count(cardType)) {
        const auto code = s.settings.refusalCodes.find(cardType);
        return code != s.settings.refusalCodes.end() ? code->second : kCardTypeRefused;
    }
    *card = s.nextCard++;
    s.cards.insert(*card);
    return 0;
}

mcard::Result Disconnect(mcard::Handle card, std::uint32_t disposition) {
    State& s = TheState();
    Log("MCardDisconnect card=" + Hex(card) + " disposition=" + std::to_string(disposition));
    return s.cards.erase(card) ? 0 : kInvalidHandle;
}

mcard::Result ReadMemory(mcard::Handle card, std::uint8_t memoryZone, std::uint32_t offset,
                         std::uint8_t* buffer, std::uint32_t* length) {
    State& s = TheState();
    Log("MCardReadMemory card=" + Hex(card) + " zone=" + std::to_string(memoryZone) +
        " offset=" + std::to_string(offset) +
        " length=" + (length ? std::to_string(*length) : std::string("(null)")));
    // Checked in order: unknown handle, then null arguments, then readResult.
    if (!s.cards.count(card))
        return kInvalidHandle;
    if (!buffer || !length)
        return kInvalidParameter;
    if (s.settings.readResult != 0)
        return s.settings.readResult;
    const std::string& memory = s.settings.memory;
    // Copies at most *length bytes from offset, fewer near the end. With 10 bytes of memory,
    // offset 8 and length 5, 2 bytes are copied. An offset at or past the end copies nothing.
    // *length then reports the bytes copied unless reportedLength overrides it.
    const std::size_t available = offset < memory.size() ? memory.size() - offset : 0;
    const std::size_t copied = std::min<std::size_t>(*length, available);
    std::copy_n(memory.begin() +
                    static_cast<std::ptrdiff_t>(std::min<std::size_t>(offset, memory.size())),
                copied, buffer);
    *length = s.settings.reportedLength.value_or(static_cast<std::uint32_t>(copied));
    return 0;
}

mcard::Result Unsupported(const char* function) {
    Log(function);
    return kNotSupported;
}

} // namespace orvena::mcsim
