// orvena-cardsim: presents a simulated eGK or KVK in a virtual card reader,
// so the program can be tried and tested without cards or hardware.
#include "decode/hex.h"
#include "orvena_version.h"
#include "tools/cardsim/core/record_card.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_kvk.h"
#include "tools/cardsim/core/simulated_reader.h"
#include "tools/cardsim/vpcd_link.h"
#include "tools/common/read_input.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace orvena::cardsim {
namespace {

// Set by OnSignal on SIGINT or SIGTERM; the answer loop reads it between waits of at most 100 ms.
std::atomic<bool> interrupted{false};

void OnSignal(int) {
    interrupted = true;
}

constexpr const char* kUsage =
    "usage: orvena-cardsim CARD [OPTIONS]\n"
    "\n"
    "Inserts a simulated card into a virtual card reader of the smart-card\n"
    "service (pcscd with the virtual reader driver) and answers its commands.\n"
    "\n"
    "CARD, one of:\n"
    "  --egk PD VD [GVD]    an eGK with these XML documents (no GVD: no protected data)\n"
    "  --record FILE        the card a stored .egk or .kvk record file came from\n"
    "  --kvk FILE|HEX       a KVK with these card data (the data template)\n"
    "\n"
    "OPTIONS:\n"
    "  --atr HEX            the ATR to report (default: eGK-like, or 3B 04 A2 13 10 91 for a KVK)\n"
    "  --port N             the virtual reader's port (default 35963, the first reader)\n"
    "  --hold SECONDS       withdraw the card after this time (default: until interrupted)\n"
    "  --pull-after N       withdraw the card right after answering the Nth command\n"
    "  --fail-at N SW       answer status word SW (hex) to the Nth command\n"
    "  --delay MS           wait this long before each answer (a slow card)\n"
    "  --trace              print every command and answer on standard error\n"
    "  --connect-timeout S  how long to wait for the virtual reader (default 10)\n"
    "  --help, --version\n";

// Defaults apply to anything not given; zero or negative values below mean the feature is off.
struct Options {
    std::vector<std::string> egk;
    std::string record;
    std::string kvk;
    std::optional<ByteString> atr;
    std::uint16_t port = 35963;
    // Negative means hold until interrupted; ParseNumber only accepts values of 0 or more, so
    // --hold 0 withdraws the card before any command.
    double holdSeconds = -1;
    // 0 means off; the parser only stores counts of 1 or more here and in failAt.
    std::size_t pullAfter = 0;
    std::size_t failAt = 0;
    std::uint16_t failStatusWord = 0;
    bool trace = false;
    double delayMs = 0;
    double connectTimeout = 10;
};

int UsageError(const std::string& message) {
    std::fprintf(stderr, "orvena-cardsim: %s\n(see orvena-cardsim --help)\n", message.c_str());
    return 2;
}

// ReadInput's error text is dropped; callers build their own "cannot read" message. An empty path
// or "-" reads standard input.
bool ReadFile(const std::string& path, ByteString& bytes) {
    std::string error;
    auto content = tool::ReadInput(path, error);
    if (!content)
        return false;
    bytes = std::move(*content);
    return true;
}

// Decides whether --kvk names a file or hex text: only an existing regular file is read as a file.
bool IsFile(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

// Sizes the buffer from HexByteCount, then trims it to the number of bytes HexToBin reports
// writing.
ByteString HexBytes(std::string_view hex) {
    ByteString bytes(HexByteCount(hex), '\0');
    bytes.resize(HexToBin(hex, reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()));
    return bytes;
}

// Accepts only a whole, non-negative number: trailing text, a negative value or a stod exception
// gives false. Fractions pass, so integer options truncate them, e.g. --port 80.9 becomes 80.
bool ParseNumber(const std::string& text, double& value) {
    try {
        std::size_t used = 0;
        value = std::stod(text, &used);
        return used == text.size() && value >= 0;
    } catch (...) {
        return false;
    }
}

// Returns 0 to go on, or the exit code.
int ParseOptions(int argc, char** argv, Options& options) {
    // Returns -1 after --help or --version so main exits with 0 without running the card.
    std::vector<std::string> args(argv + 1, argv + argc);
    // Takes the next argument as the option's value and advances i past it; empty at the end of
    // the list. The value is not checked for a leading "--".
    auto value = [&](std::size_t& i) -> std::optional<std::string> {
        if (i + 1 >= args.size())
            return std::nullopt;
        return args[++i];
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        double number = 0;
        if (arg == "--help" || arg == "-h") {
            std::fputs(kUsage, stdout);
            return -1;
        } else if (arg == "--version") {
            std::printf("orvena-cardsim %s\n", ORVENA_FILE_VERSION);
            return -1;
        } else if (arg == "--egk") {
            // Takes arguments up to the next one starting with "--"; a repeated --egk appends to
            // the same list, so "--egk a b --egk c" ends with three files.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0)
                options.egk.push_back(args[++i]);
            if (options.egk.size() < 2 || options.egk.size() > 3)
                return UsageError("--egk takes two or three files: PD VD [GVD]");
        } else if (arg == "--record") {
            const auto file = value(i);
            if (!file)
                return UsageError("--record needs a file");
            options.record = *file;
        } else if (arg == "--kvk") {
            const auto data = value(i);
            if (!data)
                return UsageError("--kvk needs a file or hex text");
            options.kvk = *data;
        } else if (arg == "--atr") {
            const auto hex = value(i);
            // HexBytes runs twice, once to reject text that yields no bytes and once to store the
            // result.
            if (!hex || HexBytes(*hex).empty())
                return UsageError("--atr needs hex bytes");
            options.atr = HexBytes(*hex);
        } else if (arg == "--port") {
            const auto text = value(i);
            if (!text || !ParseNumber(*text, number) || number < 1 || number > 65535)
                return UsageError("--port needs a port number");
            options.port = static_cast<std::uint16_t>(number);
        } else if (arg == "--hold") {
            const auto text = value(i);
            if (!text || !ParseNumber(*text, options.holdSeconds))
                return UsageError("--hold needs seconds");
        } else if (arg == "--connect-timeout") {
            const auto text = value(i);
            if (!text || !ParseNumber(*text, options.connectTimeout))
                return UsageError("--connect-timeout needs seconds");
        } else if (arg == "--pull-after") {
            const auto text = value(i);
            if (!text || !ParseNumber(*text, number) || number < 1)
                return UsageError("--pull-after needs a command count of 1 or more");
            options.pullAfter = static_cast<std::size_t>(number);
        } else if (arg == "--fail-at") {
            // Both values are taken before the check; with only a count given, word is empty and
            // the two-byte test fails.
            const auto count = value(i);
            const auto word = value(i);
            const ByteString sw = word ? HexBytes(*word) : ByteString();
            if (!count || !ParseNumber(*count, number) || number < 1 || sw.size() != 2)
                return UsageError(
                    "--fail-at needs a command number and a status word such as 6A82");
            options.failAt = static_cast<std::size_t>(number);
            // The two bytes become one big-endian word, e.g. 6A82 gives 0x6A82.
            options.failStatusWord = static_cast<std::uint16_t>(
                static_cast<std::uint8_t>(sw[0]) << 8 | static_cast<std::uint8_t>(sw[1]));
        } else if (arg == "--delay") {
            const auto text = value(i);
            if (!text || !ParseNumber(*text, options.delayMs))
                return UsageError("--delay needs milliseconds");
        } else if (arg == "--trace") {
            options.trace = true;
        } else {
            return UsageError("unknown argument '" + arg + "'");
        }
    }
    // Each non-empty card option counts one; none or several is a usage error.
    const int cards = !options.egk.empty() + !options.record.empty() + !options.kvk.empty();
    if (cards != 1)
        return UsageError("name exactly one card: --egk, --record or --kvk");
    return 0;
}

// Builds the card from whichever of egk, record or kvk is set, tested in that order; on failure it
// returns null with error filled.
std::unique_ptr<SimulatedCard> BuildCard(const Options& options, std::string& error) {
    if (!options.egk.empty()) {
        ByteString files[3];
        for (std::size_t i = 0; i < options.egk.size(); ++i)
            if (!ReadFile(options.egk[i], files[i])) {
                error = "cannot read " + options.egk[i];
                return nullptr;
            }
        // The files come in the order PD, VD, then the optional GVD, which becomes protectedData;
        // with two files there is no protected data.
        EGKDocuments documents{files[0], files[1], std::nullopt};
        if (options.egk.size() == 3)
            documents.protectedData = files[2];
        auto card = SimulatedEGK::FromDocuments(documents);
        if (!card) {
            error = "the documents are too large for a card";
            return nullptr;
        }
        return std::make_unique<SimulatedEGK>(std::move(*card));
    }
    if (!options.record.empty()) {
        ByteString content;
        if (!ReadFile(options.record, content)) {
            error = "cannot read " + options.record;
            return nullptr;
        }
        // Only the path's last component is passed on; with no "/", find_last_of gives npos, npos
        // + 1 wraps to 0, and the whole path is used.
        const std::string name = options.record.substr(options.record.find_last_of('/') + 1);
        SystemClock clock;
        auto card = CardFromRecordFile(content, name, clock, error);
        // error was filled by CardFromRecordFile and gets the path as a prefix here.
        if (!card)
            error = options.record + " is not a loadable record file: " + error;
        return card;
    }
    ByteString data;
    // A path that is not a regular file is taken as hex text; an empty file or text giving no
    // bytes is refused below.
    if (IsFile(options.kvk)) {
        if (!ReadFile(options.kvk, data)) {
            error = "cannot read " + options.kvk;
            return nullptr;
        }
    } else {
        data = HexBytes(options.kvk);
    }
    if (data.empty()) {
        error = "no KVK card data in '" + options.kvk + "'";
        return nullptr;
    }
    return std::make_unique<SimulatedKVK>(std::move(data));
}

void Trace(const char* direction, ByteView bytes) {
    std::fprintf(stderr, "%s %s\n", direction, FormatApdu(bytes).c_str());
}

int Run(const Options& options) {
    std::string error;
    std::unique_ptr<SimulatedCard> card = BuildCard(options, error);
    if (!card) {
        std::fprintf(stderr, "orvena-cardsim: %s\n", error.c_str());
        return 1;
    }
    // An --atr value overrides the card's own ATR for the whole session and is sent on every ATR
    // request.
    const ByteString atr = options.atr ? *options.atr : card->Atr();
    SimulatedReader reader(*card);
    // Only one injected status word comes from the command line; its number counts from the first
    // APDU the reader receives.
    if (options.failAt > 0)
        reader.InjectStatusWord(options.failAt, options.failStatusWord);

    VpcdLink link;
    // Seconds become whole milliseconds, e.g. 2.5 gives 2500.
    const auto patience =
        std::chrono::milliseconds(static_cast<long>(options.connectTimeout * 1000));
    if (!link.Connect(options.port, patience)) {
        std::fprintf(stderr,
                     "orvena-cardsim: no virtual card reader listens on port %u (is pcscd "
                     "running with the virtual reader driver?)\n",
                     options.port);
        return 1;
    }
    if (options.trace)
        std::fprintf(stderr, "inserted into the virtual reader on port %u\n", options.port);
    const auto start = std::chrono::steady_clock::now();
    std::size_t commands = 0;
    // Each pass checks the interrupt flag and the hold time, then waits up to 100 ms for a
    // message, so both take effect within about that long even when no commands arrive.
    while (!interrupted) {
        if (options.holdSeconds >= 0 && std::chrono::steady_clock::now() - start >=
                                            std::chrono::duration<double>(options.holdSeconds))
            break;
        VpcdLink::Message message;
        // A signal that interrupts the wait is reported as a timeout, so the loop sees the flag on
        // its next pass.
        const VpcdLink::Wait wait = link.Receive(message, std::chrono::milliseconds(100));
        if (wait == VpcdLink::Wait::Timeout)
            continue;
        if (wait == VpcdLink::Wait::Closed) {
            std::fprintf(stderr, "orvena-cardsim: the virtual reader closed the connection\n");
            return 1;
        }
        // Only an ATR request gets a reply; power and reset controls are ignored, and no control
        // message reaches the reader or counts toward --pull-after.
        if (message.control) {
            if (*message.control == VpcdLink::Control::SendAtr)
                link.Send(atr);
            continue;
        }
        // The delay applies to APDUs only and comes before the card answers.
        if (options.delayMs > 0)
            std::this_thread::sleep_for(std::chrono::duration<double, std::milli>(options.delayMs));
        ByteString answer;
        // A nonzero transport error from Transmit is answered with status word 6F00, so the driver
        // still gets a reply.
        if (reader.Transmit(message.apdu, answer) != 0)
            answer = StatusWordBytes(0x6F00);
        if (options.trace) {
            Trace(">", message.apdu);
            Trace("<", answer);
        }
        link.Send(answer);
        // commands counts answered APDUs, e.g. with --pull-after 2 the loop breaks right after the
        // second answer is sent and the card is withdrawn.
        if (options.pullAfter > 0 && ++commands >= options.pullAfter)
            break;
    }
    link.Close();
    if (options.trace)
        std::fprintf(stderr, "withdrawn after %zu commands\n", reader.CommandCount());
    return 0;
}

} // namespace
} // namespace orvena::cardsim

int main(int argc, char** argv) {
    using namespace orvena::cardsim;
    Options options;
    if (const int code = ParseOptions(argc, argv, options); code != 0)
        return code < 0 ? 0 : code;
    // The handlers are installed only after parsing succeeds; they only set the flag, and Run
    // checks it in its loop.
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    return Run(options);
}
