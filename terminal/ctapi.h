#pragma once

#include "decode/byte_string.h"
#include "terminal/ctapi_signatures.h"
#include "terminal/dynamic_library.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// The mobile terminal's CT-API library, bound once for the program's run.
// Each forwarder gives the library's result unchanged, or kNotLoaded without
// calling while the library is not bound.
class TCTAPI {
public:
    // Load results.
    static constexpr int kLoaded = 0;
    static constexpr int kLibraryMissing = 1;
    static constexpr int kEntryPointMissing = 2;
    // What every forwarder answers while the library is not bound.
    static constexpr std::int8_t kNotLoaded = 3;

    TCTAPI() = default;
    ~TCTAPI();
    TCTAPI(const TCTAPI&) = delete;
    TCTAPI& operator=(const TCTAPI&) = delete;

    // Binds libctqnt500.so (the ORVENA_LIBRARY_DIR folder first, then the
    // system's library path). A library lacking an entry point stays unbound.
    int Load();
    void Unload();
    bool Loaded() const { return loaded_; }

    std::int8_t CT_init(std::uint16_t terminalNumber, std::uint16_t portNumber);
    // `responseLength`: the room in `response`, then what the library says it
    // delivered (a faulty library may claim more than the room).
    std::int8_t CT_data(std::uint16_t terminalNumber, std::uint8_t destination, std::uint8_t source,
                        std::uint16_t commandLength, const std::uint8_t* command,
                        std::uint16_t& responseLength, std::uint8_t* response);
    std::int8_t CT_close(std::uint16_t terminalNumber);

private:
    bool loaded_ = false;
    DynamicLibrary library_;
    CTInitFunction* init_ = nullptr;
    CTDataFunction* data_ = nullptr;
    CTCloseFunction* close_ = nullptr;
};

// One attached Navira500 on its serial port, with the commands the import
// sends. The binding is shared and must outlive the object.
class TCTAPIReaderObject {
public:
    static constexpr std::size_t kCommandCapacity = 261;
    static constexpr std::size_t kResponseCapacity = 65001;
    // Init and Close without a binding.
    static constexpr std::int8_t kNoBinding = 4;
    // The status of an exchange that gave none: the call failed or fewer than
    // two bytes came back.
    static constexpr std::uint16_t kNoStatus = 1;

    // Status words the import relies on.
    static constexpr std::uint16_t kSuccess = 0x9000;
    static constexpr std::uint16_t kProcessorCard = 0x9001;
    static constexpr std::uint16_t kResetDone = 0x9500;
    static constexpr std::uint16_t kPinOutstanding = 0x6982;
    static constexpr std::uint16_t kPinOutstandingAlt = 0x6900;
    static constexpr std::uint16_t kPinCancelled = 0x6F00;
    static constexpr std::uint16_t kWrongPin = 0x63C0; // low four bits: attempts left

    // What RequestICC found in the slot.
    enum CardKind : int { kNoCard = 0, kProcessorCardRecord = 1, kMemoryCardRecord = 2 };

    // The command texts, sent exactly as written.
    static constexpr std::string_view kResetCT = "20 11 00 00 00";
    static constexpr std::string_view kRequestICC = "20 12 01 00 01 01";
    static constexpr std::string_view kEjectICC = "20 15 01 00 01 01";
    static constexpr std::string_view kSelectKVK = "00 A4 04 00 06 D2 76 00 00 01 01";
    static constexpr std::string_view kSelectKVKAlternative = "00 A4 04 00 06 D2 80 00 00 01 01";
    static constexpr std::string_view kReadKVKRecord = "00 B0 00 00 00";
    static constexpr std::string_view kEraseRecord = "00 0E 00 00";
    static constexpr std::string_view kSelectHCA = "00 A4 04 0C 06 D2 76 00 00 01 02";
    static constexpr std::string_view kReadStatusVD = "00 B0 8C 00 00 00 00";
    static constexpr std::string_view kReadPD = "00 B0 81 00 00 00 00";
    static constexpr std::string_view kReadVD = "00 B0 82 00 00 00 00";

    // `portName` as the system names the device ("ttyACM0"), kept as it
    // stands; the port number is the value of its digits.
    TCTAPIReaderObject(std::uint16_t terminalNumber, TCTAPI* binding, std::string portName);
    // Closes the connection when it is open.
    ~TCTAPIReaderObject();
    TCTAPIReaderObject(const TCTAPIReaderObject&) = delete;
    TCTAPIReaderObject& operator=(const TCTAPIReaderObject&) = delete;

    const std::string& Name() const { return name_; }
    std::uint16_t PortNumber() const { return portNumber_; }
    std::uint16_t TerminalNumber() const { return terminalNumber_; }
    bool Initialised() const { return initialised_; }
    bool ImportPending() const { return importPending_; }
    void SetImportPending(bool pending) { importPending_ = pending; }

    // CT_init with the terminal and port numbers; kNoBinding without binding.
    std::int8_t Init();
    // CT_close when the binding is there and loaded, else kNoBinding. The
    // connection counts as closed afterwards whatever the library answered.
    std::int8_t Close();

    std::uint16_t SendToTerminal(std::string_view commandHex);
    std::uint16_t SendToCard(std::string_view commandHex);
    // The answer of the last command without its status word.
    ByteView Response() const;

    std::uint16_t ResetCT() { return SendToTerminal(kResetCT); }
    // kMemoryCardRecord for 9000, kProcessorCardRecord for 9001, else kNoCard.
    int RequestICC();
    std::uint16_t EjectICC() { return SendToTerminal(kEjectICC); }
    // The second application identifier is tried on any status but 9000.
    std::uint16_t SelectKVK();
    std::uint16_t ReadKVKRecord() { return SendToCard(kReadKVKRecord); }
    std::uint16_t EraseRecord() { return SendToCard(kEraseRecord); }
    std::uint16_t SelectHCA() { return SendToCard(kSelectHCA); }
    std::uint16_t ReadStatusVD() { return SendToCard(kReadStatusVD); }
    std::uint16_t ReadPD() { return SendToCard(kReadPD); }
    std::uint16_t ReadVD() { return SendToCard(kReadVD); }

private:
    std::uint16_t Send(std::uint8_t destination, std::string_view commandHex);

    std::string name_;
    std::uint16_t portNumber_;
    std::uint16_t terminalNumber_;
    TCTAPI* binding_;
    bool initialised_ = false;
    bool importPending_ = true;
    std::vector<std::uint8_t> command_;
    std::uint16_t commandLength_ = 0;
    std::vector<std::uint8_t> response_;
    std::uint16_t responseLength_ = 0;
};

} // namespace orvena
