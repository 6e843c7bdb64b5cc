#include "terminal/ctapi.h"

#include "decode/hex.h"
#include "terminal/devices.h"

#include <algorithm>
#include <utility>

namespace orvena {

// --- TCTAPI ------------------------------------------------------------------

TCTAPI::~TCTAPI() {
    Unload();
}

int TCTAPI::Load() {
    Unload();
    if (!library_.Open(LocateMakerLibrary(kCTAPILibraryName)))
        return kLibraryMissing;
    bool all = true;
    all &= library_.Resolve(kCTInitName, init_);
    all &= library_.Resolve(kCTDataName, data_);
    all &= library_.Resolve(kCTCloseName, close_);
    if (!all) {
        Unload();
        return kEntryPointMissing;
    }
    loaded_ = true;
    return kLoaded;
}

void TCTAPI::Unload() {
    loaded_ = false;
    init_ = nullptr;
    data_ = nullptr;
    close_ = nullptr;
    library_.Close();
}

std::int8_t TCTAPI::CT_init(std::uint16_t terminalNumber, std::uint16_t portNumber) {
    if (!loaded_)
        return kNotLoaded;
    return static_cast<std::int8_t>(init_(terminalNumber, portNumber));
}

std::int8_t TCTAPI::CT_data(std::uint16_t terminalNumber, std::uint8_t destination,
                            std::uint8_t source, std::uint16_t commandLength,
                            const std::uint8_t* command, std::uint16_t& responseLength,
                            std::uint8_t* response) {
    if (!loaded_)
        return kNotLoaded;
    unsigned char dad = destination;
    unsigned char sad = source;
    unsigned short lenr = responseLength;
    // The library's prototype takes the command as writable; it is not written.
    const char result = data_(terminalNumber, &dad, &sad, commandLength,
                              const_cast<unsigned char*>(command), &lenr, response);
    responseLength = lenr;
    return static_cast<std::int8_t>(result);
}

std::int8_t TCTAPI::CT_close(std::uint16_t terminalNumber) {
    if (!loaded_)
        return kNotLoaded;
    return static_cast<std::int8_t>(close_(terminalNumber));
}

// --- TCTAPIReaderObject ------------------------------------------------------

TCTAPIReaderObject::TCTAPIReaderObject(std::uint16_t terminalNumber, TCTAPI* binding,
                                       std::string portName)
    : name_(std::move(portName)), portNumber_(orvena::PortNumber(name_)),
      terminalNumber_(terminalNumber), binding_(binding), command_(kCommandCapacity, 0),
      response_(kResponseCapacity, 0) {}

TCTAPIReaderObject::~TCTAPIReaderObject() {
    if (initialised_)
        Close();
}

std::int8_t TCTAPIReaderObject::Init() {
    if (!binding_)
        return kNoBinding;
    const std::int8_t result = binding_->CT_init(terminalNumber_, portNumber_);
    initialised_ = result == 0;
    return result;
}

std::int8_t TCTAPIReaderObject::Close() {
    if (!binding_ || !binding_->Loaded())
        return kNoBinding;
    // A failed close leaves nothing the program could do with the connection.
    initialised_ = false;
    return binding_->CT_close(terminalNumber_);
}

std::uint16_t TCTAPIReaderObject::SendToTerminal(std::string_view commandHex) {
    return Send(kCTAddressTerminal, commandHex);
}

std::uint16_t TCTAPIReaderObject::SendToCard(std::string_view commandHex) {
    return Send(kCTAddressCard, commandHex);
}

std::uint16_t TCTAPIReaderObject::Send(std::uint8_t destination, std::string_view commandHex) {
    commandLength_ =
        static_cast<std::uint16_t>(HexToBin(commandHex, command_.data(), command_.size()));
    std::fill_n(response_.begin(), 10, std::uint8_t{0});
    responseLength_ = static_cast<std::uint16_t>(kResponseCapacity);
    if (!binding_ || !binding_->Loaded()) {
        responseLength_ = 0;
        return kNoStatus;
    }
    const std::int8_t result =
        binding_->CT_data(terminalNumber_, destination, kCTAddressHost, commandLength_,
                          command_.data(), responseLength_, response_.data());
    // A library that claims more than the buffer holds is not believed.
    if (result != 0 || responseLength_ > kResponseCapacity) {
        responseLength_ = 0;
        return kNoStatus;
    }
    if (responseLength_ < 2)
        return kNoStatus;
    responseLength_ = static_cast<std::uint16_t>(responseLength_ - 2);
    return static_cast<std::uint16_t>(response_[responseLength_] << 8 |
                                      response_[responseLength_ + 1u]);
}

ByteView TCTAPIReaderObject::Response() const {
    return ByteView(reinterpret_cast<const char*>(response_.data()), responseLength_);
}

int TCTAPIReaderObject::RequestICC() {
    switch (SendToTerminal(kRequestICC)) {
    case kSuccess:
        return kMemoryCardRecord;
    case kProcessorCard:
        return kProcessorCardRecord;
    default:
        return kNoCard;
    }
}

std::uint16_t TCTAPIReaderObject::SelectKVK() {
    const std::uint16_t status = SendToCard(kSelectKVK);
    if (status == kSuccess)
        return status;
    return SendToCard(kSelectKVKAlternative);
}

} // namespace orvena
