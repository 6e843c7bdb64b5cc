/*
 * Keeps one reader's last status record, card state, ATR text and card connection. The constructor
 * starts the card-state thread, which hands each status record to UpdateState on the main thread.
 * UpdateState calls OnStateChange only when the derived state differs from the last one. Connect
 * and Disconnect manage at most one handle and its negotiated protocol, which Transmit needs.
 * WakeMemoryCard connects directly just long enough to send one driver control request.
 */
#include "terminal/reader_object.h"

#include "decode/hex.h"

#include <algorithm>

namespace orvena {
namespace {

// The program's own protocol control records for T=0 and T=1.
const SCARD_IO_REQUEST kPciT0 = {pcsc::kProtocolT0, sizeof(SCARD_IO_REQUEST)};
// Transmit picks one of these two records by the negotiated protocol.
const SCARD_IO_REQUEST kPciT1 = {pcsc::kProtocolT1, sizeof(SCARD_IO_REQUEST)};

constexpr DWORD kWakeFunction = 3500;

} // namespace

TReaderObject::TReaderObject(std::string name, const TPCSCRaw& pcsc, MainThreadInvoker& invoker)
    : name_(std::move(name)), pcsc_(pcsc) {
    thread_ = std::make_unique<TCardStateThread>(*this, pcsc, invoker);
    thread_->Start();
}

TReaderObject::~TReaderObject() {
    thread_.reset(); // stops and joins before the fields it reports into go
}

CardState TReaderObject::StateFromRecord(const SCARD_READERSTATE& record) {
    const DWORD bits = record.dwEventState;
    // A present card is ranked Exclusive, then InUse, then Mute. Flags 0x20|0x80|0x200 give
    // Exclusive, and 0x20|0x200 give Mute.
    if (bits & pcsc::kStatePresent) {
        if (bits & pcsc::kStateExclusive)
            return CardState::Exclusive;
        if (bits & pcsc::kStateInUse)
            return CardState::InUse;
        if (bits & pcsc::kStateMute)
            return CardState::Mute;
        return CardState::Present;
    }
    // When no card is present, an empty flag or an ATR length of zero gives Empty, and anything
    // else gives Other.
    if ((bits & pcsc::kStateEmpty) || record.cbAtr == 0)
        return CardState::Empty;
    return CardState::Other;
}

std::string TReaderObject::ATRText(const std::uint8_t* atr, std::size_t length) {
    std::string text;
    text.reserve(length * 3);
    for (std::size_t i = 0; i < length; ++i) {
        text += ByteToHex(atr[i]);
        text += ' ';
    }
    return text;
}

void TReaderObject::UpdateState(const SCARD_READERSTATE& record) {
    record_ = record;
    // The copied record's reader pointer is repointed at this object's own name, which lives as
    // long as record_ does.
    record_.szReader = name_.c_str();
    // A record with no ATR keeps the previous text, so atr_ still holds the last card's ATR after
    // that card is removed.
    if (record_.cbAtr != 0)
        atr_ = ATRText(record_.rgbAtr, std::min<std::size_t>(record_.cbAtr, sizeof record_.rgbAtr));
    const CardState state = StateFromRecord(record_);
    // When the state is unchanged there is no callback, even if the ATR text changed.
    if (state == state_)
        return;
    state_ = state;
    // The handle is dropped without a disconnect call, so the next Connect opens a new one.
    if (state == CardState::Empty)
        handle_ = kNoHandle;
    if (OnStateChange)
        OnStateChange(*this);
}

LONG TReaderObject::Connect(SCARDCONTEXT context, DWORD shareMode) {
    // When already connected, the call returns 0 and keeps the existing handle and share mode.
    if (handle_ != kNoHandle)
        return 0;
    const std::string name = name_.substr(0, kMaxConnectName);
    // Direct mode asks for no protocol. Shared mode offers T=0 or T=1, and the service picks one.
    const DWORD preferred =
        shareMode == pcsc::kShareDirect ? 0 : pcsc::kProtocolT0 | pcsc::kProtocolT1;
    SCARDHANDLE handle = 0;
    DWORD active = 0;
    const LONG result =
        pcsc_.SCardConnect(context, name.c_str(), shareMode, preferred, &handle, &active);
    if (result != 0)
        return result;
    handle_ = handle;
    switch (active) {
    case pcsc::kProtocolT0:
        protocol_ = CardProtocol::T0;
        break;
    case pcsc::kProtocolT1:
        protocol_ = CardProtocol::T1;
        break;
    case pcsc::kProtocolRaw:
        protocol_ = CardProtocol::Raw;
        break;
    default:
        // Any other protocol leaves None, which Transmit refuses.
        protocol_ = CardProtocol::None;
        break;
    }
    return 0;
}

LONG TReaderObject::Disconnect() {
    if (handle_ == kNoHandle)
        return 0;
    // The handle and protocol are cleared whatever the service answers, and the result is only
    // passed on.
    const LONG result = pcsc_.SCardDisconnect(handle_, pcsc::kLeaveCard);
    protocol_ = CardProtocol::None;
    handle_ = kNoHandle;
    return result;
}

LONG TReaderObject::BeginTransaction() {
    return handle_ == kNoHandle ? 0 : pcsc_.SCardBeginTransaction(handle_);
}

LONG TReaderObject::EndTransaction() {
    return handle_ == kNoHandle ? 0 : pcsc_.SCardEndTransaction(handle_, pcsc::kLeaveCard);
}

LONG TReaderObject::Transmit(const std::uint8_t* send, std::uint32_t sendLength,
                             std::uint8_t* receive, std::uint32_t& receiveLength) {
    if (protocol_ != CardProtocol::T0 && protocol_ != CardProtocol::T1)
        return static_cast<LONG>(pcsc::kInvalidParameter);
    // receiveLength gives the buffer's capacity on the way in and the received count on the way
    // out.
    DWORD length = receiveLength;
    const LONG result =
        pcsc_.SCardTransmit(handle_, protocol_ == CardProtocol::T0 ? &kPciT0 : &kPciT1, send,
                            sendLength, nullptr, receive, &length);
    // Never trust the service to stay within the buffer it was given.
    receiveLength = static_cast<std::uint32_t>(std::min<DWORD>(length, receiveLength));
    return result;
}

LONG TReaderObject::WakeMemoryCard(SCARDCONTEXT context) {
    // A handle that is already open is used instead of a direct one, and it is closed afterwards
    // all the same.
    const LONG connected = Connect(context, pcsc::kShareDirect);
    if (connected != 0)
        return connected;
    const std::uint8_t input[2] = {0x01, 0x00};
    std::uint8_t output[256];
    DWORD returned = 0;
    // The output is never read. Only the control result is returned, and the disconnect result is
    // dropped.
    const LONG result = pcsc_.SCardControl(handle_, TPCSCRaw::ControlCode(kWakeFunction), input,
                                           sizeof input, output, sizeof output, &returned);
    Disconnect();
    return result;
}

} // namespace orvena
