// A Navira500 behind the CT-API entry points, for the tests: each terminal
// holds a list of stored records and presents the first one as the card in
// its slot, answers the terminal and card commands the import sends, and
// forgets a record when it is erased.
#include "sims/ctapi_sim_control.h"
#include "terminal/ctapi_signatures.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// CT-API result codes.
constexpr char kOk = 0;
// Result codes of the entry points: -1 for a bad call or for an unknown or already open terminal
// number, -8 when CT_init meets a detached port, -10 when CT_data meets one, and -11 when the
// answer does not fit the caller's buffer.
constexpr char kErrInvalid = -1;
constexpr char kErrCT = -8;
constexpr char kErrTrans = -10;
constexpr char kErrMemory = -11;

// Values for dad and sad. Commands go to the card or to the terminal, and the caller must name
// itself as kHost in sad.
constexpr unsigned char kCard = 0;
constexpr unsigned char kTerminal = 1;
constexpr unsigned char kHost = 2;

// One stored read. A KVK record uses only kvkData, and an eGK record (egk true) uses only the
// other three byte strings. The front of Terminal::records is the card that RequestICC presents.
struct Record {
    bool egk = false;
    Bytes kvkData;
    Bytes statusText;
    Bytes pdFile;
    Bytes vdFile;
};

// An injected answer for the atCount-th sending of `command` to one terminal, counted in
// Terminal::sent. A non-zero result makes CT_data return it. Otherwise `answer` is sent, and
// claimedLength, when above 0, is reported as its length.
struct Fault {
    std::string command;
    int atCount = 0;
    Bytes answer;
    unsigned claimedLength = 0;
    signed char result = 0;
};

enum class Application { None, KVK, HCA };

// The fields from records to faults last across CT_init and CT_close until CtSim_Reset. Only
// cardInSlot, selected and promptsThisRun belong to one connection.
struct Terminal {
    std::deque<Record> records;
    bool detached = false;
    // Gated reads still to be answered with pinOutstandingStatus. The count runs down across
    // connections and is not reset by CT_init.
    int pinOutstanding = 0;
    std::uint16_t pinOutstandingStatus = 0x6982;
    // 0 turns the limit off. Otherwise RequestICC answers 6200 once promptsThisRun has reached
    // this value.
    int pinPromptsPerRun = 0;
    std::uint16_t pinFinalStatus = 0;
    // Sendings per command name, "?" included, over the terminal's whole life. Fault::atCount is
    // compared with these counts.
    std::map<std::string, int> sent;
    std::vector<Fault> faults;
    // The connection.
    bool cardInSlot = false;
    Application selected = Application::None;
    int promptsThisRun = 0;
};

struct Command {
    const char* name;
    unsigned char destination;
    Bytes bytes;
};

// Built once. A command gets a name only if it equals one entry in destination, length and every
// byte; anything else is logged as "?".
const std::vector<Command>& Commands() {
    static const std::vector<Command> commands = {
        {"ResetCT", kTerminal, {0x20, 0x11, 0x00, 0x00, 0x00}},
        {"RequestICC", kTerminal, {0x20, 0x12, 0x01, 0x00, 0x01, 0x01}},
        {"EjectICC", kTerminal, {0x20, 0x15, 0x01, 0x00, 0x01, 0x01}},
        {"SelectKVK", kCard, {0x00, 0xA4, 0x04, 0x00, 0x06, 0xD2, 0x76, 0x00, 0x00, 0x01, 0x01}},
        {"SelectKVKAlt", kCard, {0x00, 0xA4, 0x04, 0x00, 0x06, 0xD2, 0x80, 0x00, 0x00, 0x01, 0x01}},
        {"ReadKVKRecord", kCard, {0x00, 0xB0, 0x00, 0x00, 0x00}},
        {"EraseRecord", kCard, {0x00, 0x0E, 0x00, 0x00}},
        {"SelectHCA", kCard, {0x00, 0xA4, 0x04, 0x0C, 0x06, 0xD2, 0x76, 0x00, 0x00, 0x01, 0x02}},
        {"ReadStatusVD", kCard, {0x00, 0xB0, 0x8C, 0x00, 0x00, 0x00, 0x00}},
        {"ReadPD", kCard, {0x00, 0xB0, 0x81, 0x00, 0x00, 0x00, 0x00}},
        {"ReadVD", kCard, {0x00, 0xB0, 0x82, 0x00, 0x00, 0x00, 0x00}},
    };
    return commands;
}

// A single instance serves every entry point, and each one takes the mutex before touching any
// field. Nothing stops two terminal numbers in `open` from naming the same port, and they then
// share one Terminal.
struct State {
    std::mutex mutex;
    std::map<unsigned short, Terminal> terminals;  // by port number
    std::map<unsigned short, unsigned short> open; // terminal number -> port number
    std::string log;
    // Backs the pointer that CtSim_CallLog returns. It changes only in that function, so the text
    // stays put while `log` keeps growing.
    std::string logCopy;
};

// A function-local static, so it is constructed on the first call into any entry point.
State& Sim() {
    static State state;
    return state;
}

// High byte first: 0x6982 gives {0x69, 0x82}.
Bytes Status(std::uint16_t status) {
    return {static_cast<unsigned char>(status >> 8), static_cast<unsigned char>(status & 0xFF)};
}

// The two status bytes trail the data, so they are the last two bytes of every answer.
Bytes WithStatus(const Bytes& data, std::uint16_t status) {
    Bytes answer = data;
    answer.push_back(static_cast<unsigned char>(status >> 8));
    answer.push_back(static_cast<unsigned char>(status & 0xFF));
    return answer;
}

// Two upper-case digits per byte with no separators. `pair` holds the two digits plus the
// terminator. A zero length gives an empty string.
std::string Hex(const unsigned char* bytes, std::size_t length) {
    std::string text;
    char pair[4];
    for (std::size_t i = 0; i < length; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", bytes[i]);
        text += pair;
    }
    return text;
}

// The PIN-gated read: the answer while a PIN is due, or none.
bool PinAnswer(Terminal& terminal, Bytes& answer) {
    if (terminal.pinOutstanding > 0) {
        --terminal.pinOutstanding;
        ++terminal.promptsThisRun;
        answer = Status(terminal.pinOutstandingStatus);
        return true;
    }
    if (terminal.pinFinalStatus != 0) {
        answer = Status(terminal.pinFinalStatus);
        return true;
    }
    return false;
}

// Only called with a known command name. It updates the slot and the selection and returns the
// whole answer, status included. Terminal commands work without a card; every card command needs
// one presented by RequestICC.
Bytes Answer(Terminal& terminal, std::string_view name) {
    // Null until RequestICC puts the front record in the slot, and null again after ResetCT,
    // EjectICC or EraseRecord.
    const Record* card =
        terminal.cardInSlot && !terminal.records.empty() ? &terminal.records.front() : nullptr;
    if (name == "ResetCT") {
        terminal.cardInSlot = false;
        terminal.selected = Application::None;
        return Status(0x9500);
    }
    if (name == "RequestICC") {
        // The prompt limit is checked first. With a limit of 2, two outstanding reads make the
        // next RequestICC answer 6200 without presenting a card and restart the count, so the
        // RequestICC after that presents the card again.
        if (terminal.pinPromptsPerRun > 0 && terminal.promptsThisRun >= terminal.pinPromptsPerRun) {
            terminal.promptsThisRun = 0;
            return Status(0x6200);
        }
        if (terminal.records.empty())
            return Status(0x6200);
        // Presenting a card clears the selection, so an application must be selected again before
        // any read.
        terminal.cardInSlot = true;
        terminal.selected = Application::None;
        // An eGK record answers with its fixed bytes and 0x9001. A KVK record answers with the
        // same four bytes KVKMemoryImage starts with and 0x9000.
        if (terminal.records.front().egk)
            return WithStatus({0x3B, 0xD3, 0x96, 0xFF, 0x81, 0xB1, 0xFE, 0x45, 0x1F, 0x07}, 0x9001);
        return WithStatus({0xA2, 0x13, 0x10, 0x91}, 0x9000);
    }
    if (name == "EjectICC") {
        terminal.cardInSlot = false;
        terminal.selected = Application::None;
        return Status(0x9000);
    }
    // Only card commands get this far, and each needs a card in the slot.
    if (!card)
        return Status(0x6400);
    // Selecting the KVK application fails on an eGK record, and selecting HCA fails on a KVK
    // record; either failure leaves the selection unchanged.
    if (name == "SelectKVK" || name == "SelectKVKAlt") {
        if (card->egk)
            return Status(0x6A82);
        terminal.selected = Application::KVK;
        return Status(0x9000);
    }
    if (name == "SelectHCA") {
        if (!card->egk)
            return Status(0x6A82);
        terminal.selected = Application::HCA;
        return Status(0x9000);
    }
    // Erasing needs either application selected. It drops the front record and takes the card out,
    // so the next record appears only after another RequestICC.
    if (name == "EraseRecord") {
        if (terminal.selected == Application::None)
            return Status(0x6986);
        terminal.records.pop_front();
        terminal.cardInSlot = false;
        terminal.selected = Application::None;
        return Status(0x9000);
    }
    // Every name left except ReadKVKRecord is an eGK file read and needs HCA. A read without the
    // matching application selected answers 0x6986.
    const Application needed = name == "ReadKVKRecord" ? Application::KVK : Application::HCA;
    if (terminal.selected != needed)
        return Status(0x6986);
    Bytes answer;
    // Only the KVK read and the status file read are gated by the PIN. ReadPD and ReadVD always
    // return their file.
    if ((name == "ReadKVKRecord" || name == "ReadStatusVD") && PinAnswer(terminal, answer))
        return answer;
    if (name == "ReadKVKRecord")
        return WithStatus(card->kvkData, 0x9000);
    if (name == "ReadStatusVD")
        return WithStatus(card->statusText, 0x9000);
    if (name == "ReadPD")
        return WithStatus(card->pdFile, 0x9000);
    // Only ReadVD reaches this point, since every other known name returned above.
    return WithStatus(card->vdFile, 0x9000);
}

// A null pointer gives empty bytes, whatever the length.
Bytes Copy(const unsigned char* bytes, std::size_t length) {
    return bytes ? Bytes(bytes, bytes + length) : Bytes{};
}

} // namespace

extern "C" {

// The call is logged before any check, so refused calls show too. A terminal number that is
// already open is refused without touching its terminal, and a detached port is refused without
// being opened. Success resets only the connection fields; records, PIN settings, counts and
// faults stay.
__attribute__((visibility("default"))) char CT_init(unsigned short ctn, unsigned short pn) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    sim.log += std::to_string(ctn) + " CT_init " + std::to_string(pn) + "\n";
    if (sim.open.count(ctn))
        return kErrInvalid;
    // operator[] creates the terminal for a port that was never named before.
    Terminal& terminal = sim.terminals[pn];
    if (terminal.detached)
        return kErrCT;
    sim.open[ctn] = pn;
    terminal.cardInSlot = false;
    terminal.selected = Application::None;
    terminal.promptsThisRun = 0;
    return kOk;
}

// lenr carries the buffer size in and the answer length out. On success sad and dad are swapped,
// reporting the answer as sent from the destination to the host.
__attribute__((visibility("default"))) char CT_data(unsigned short ctn, unsigned char* dad,
                                                    unsigned char* sad, unsigned short lenc,
                                                    unsigned char* command, unsigned short* lenr,
                                                    unsigned char* response) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    // Rejected before any lookup, and logged without a command name.
    if (!dad || !sad || !lenr || (lenc > 0 && !command) || *sad != kHost) {
        sim.log += std::to_string(ctn) + " ? invalid call\n";
        return kErrInvalid;
    }
    const unsigned char destination = *dad;
    const Command* known = nullptr;
    // A command of another length, or with any byte different, stays unknown.
    for (const Command& candidate : Commands())
        if (candidate.destination == destination && candidate.bytes.size() == lenc &&
            std::memcmp(candidate.bytes.data(), command, lenc) == 0)
            known = &candidate;
    const std::string name = known ? known->name : "?";
    // Logging comes before the open check, so sends on an unopened terminal number are logged even
    // though they fail.
    if (known)
        sim.log += std::to_string(ctn) + " " + name + "\n";
    else
        sim.log += std::to_string(ctn) + " ? " + std::to_string(destination) + " " +
                   Hex(command, lenc) + "\n";

    const auto open = sim.open.find(ctn);
    if (open == sim.open.end())
        return kErrInvalid;
    Terminal& terminal = sim.terminals[open->second];
    // A detached terminal fails before the count below, so its sendings do not count toward
    // injected faults.
    if (terminal.detached)
        return kErrTrans;

    Bytes answer;
    unsigned claimedLength = 0;
    // Counted per port across connections, before the fault lookup, so `count` is this sending's
    // 1-based number. If several faults match it, the last one added wins.
    const int count = ++terminal.sent[name];
    const Fault* fault = nullptr;
    for (const Fault& candidate : terminal.faults)
        if (candidate.command == name && candidate.atCount == count)
            fault = &candidate;
    // A fault with a result returns it without writing response or lenr and without running
    // Answer.
    if (fault && fault->result != 0)
        return fault->result;
    // An injected answer replaces Answer, so no slot, selection, PIN or record state changes.
    if (fault) {
        answer = fault->answer;
        claimedLength = fault->claimedLength;
    } else if (!known) {
        answer = Status(destination == kTerminal ? 0x6E00 : 0x6D00);
    } else {
        answer = Answer(terminal, name);
    }
    // An answer too long for the buffer fails with nothing written. A claimed length is reported
    // as it stands and may exceed the bytes written.
    if (answer.size() > *lenr)
        return kErrMemory;
    if (!answer.empty())
        std::memcpy(response, answer.data(), answer.size());
    *lenr = static_cast<unsigned short>(claimedLength > 0 ? claimedLength : answer.size());
    *sad = destination;
    *dad = kHost;
    return kOk;
}

// The incomplete variant stands for a library of another make.
#ifndef CTAPI_SIM_INCOMPLETE
__attribute__((visibility("default"))) char CT_close(unsigned short ctn) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    sim.log += std::to_string(ctn) + " CT_close\n";
    // Closing removes only the link from number to port; the terminal keeps its state until the
    // next CT_init clears its connection fields. Closing a number that is not open gives -1.
    return sim.open.erase(ctn) ? kOk : kErrInvalid;
}
#endif

__attribute__((visibility("default"))) void CtSim_Reset(void) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    // Drops every terminal together with its records, PIN settings, counts and faults.
    sim.terminals.clear();
    sim.open.clear();
    sim.log.clear();
}

__attribute__((visibility("default"))) void
CtSim_AddKVKRecord(unsigned short port, const unsigned char* data, size_t length) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    Record record;
    record.kvkData = Copy(data, length);
    // Added behind the records already stored, so it is presented only after all of those are
    // erased.
    sim.terminals[port].records.push_back(std::move(record));
}

__attribute__((visibility("default"))) void
CtSim_AddEGKRecord(unsigned short port, const unsigned char* statusText, size_t statusLength,
                   const unsigned char* pdFile, size_t pdLength, const unsigned char* vdFile,
                   size_t vdLength) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    Record record;
    record.egk = true;
    record.statusText = Copy(statusText, statusLength);
    record.pdFile = Copy(pdFile, pdLength);
    record.vdFile = Copy(vdFile, vdLength);
    sim.terminals[port].records.push_back(std::move(record));
}

__attribute__((visibility("default"))) size_t CtSim_RecordCount(unsigned short port) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    // Because of operator[], asking about an unknown port creates it, with 0 records.
    return sim.terminals[port].records.size();
}

__attribute__((visibility("default"))) void CtSim_SetDetached(unsigned short port, int detached) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    sim.terminals[port].detached = detached != 0;
}

__attribute__((visibility("default"))) void CtSim_SetPin(unsigned short port, int outstanding,
                                                         unsigned short outstandingStatus,
                                                         int promptsPerRun,
                                                         unsigned short finalStatus) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    // promptsThisRun is left as it is, so prompts already counted in the open connection still
    // count toward the new limit.
    Terminal& terminal = sim.terminals[port];
    terminal.pinOutstanding = outstanding;
    terminal.pinOutstandingStatus = outstandingStatus;
    terminal.pinPromptsPerRun = promptsPerRun;
    terminal.pinFinalStatus = finalStatus;
}

__attribute__((visibility("default"))) void CtSim_Inject(unsigned short port, const char* command,
                                                         int occurrence, unsigned short status,
                                                         signed char result) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    Terminal& terminal = sim.terminals[port];
    const std::string name = command ? command : "";
    // atCount is relative to the sendings so far. With 2 RequestICC already sent, occurrence 1
    // gives 3, which matches the next one. The status bytes become the whole answer, and
    // claimedLength is 0.
    terminal.faults.push_back({name, terminal.sent[name] + occurrence, Status(status), 0, result});
}

__attribute__((visibility("default"))) void
CtSim_InjectAnswer(unsigned short port, const char* command, int occurrence,
                   const unsigned char* answer, size_t length, unsigned int claimedLength) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    Terminal& terminal = sim.terminals[port];
    const std::string name = command ? command : "";
    // Counted the same way. Its result is 0, so CT_data always sends the given bytes.
    terminal.faults.push_back(
        {name, terminal.sent[name] + occurrence, Copy(answer, length), claimedLength, 0});
}

__attribute__((visibility("default"))) const char* CtSim_CallLog(void) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    // The copy is taken under the lock, so the returned text is one consistent snapshot.
    sim.logCopy = sim.log;
    return sim.logCopy.c_str();
}

__attribute__((visibility("default"))) void CtSim_ClearCallLog(void) {
    State& sim = Sim();
    std::lock_guard lock(sim.mutex);
    sim.log.clear();
}

} // extern "C"

// The entry points must keep the types the program resolves them with.
static_assert(std::is_same_v<decltype(CT_init), orvena::CTInitFunction>);
// A mismatch stops the build instead of failing when the program resolves the symbol.
static_assert(std::is_same_v<decltype(CT_data), orvena::CTDataFunction>);
#ifndef CTAPI_SIM_INCOMPLETE
static_assert(std::is_same_v<decltype(CT_close), orvena::CTCloseFunction>);
#endif
