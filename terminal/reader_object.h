#pragma once

#include "terminal/monitor_threads.h"
#include "terminal/pcsc_raw.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace orvena {

// Card state codes of a reader.
enum class CardState : std::uint8_t {
    Other = 0,
    Exclusive = 1,
    InUse = 2,
    Present = 3,
    Mute = 4,
    Empty = 5,
};

// Active protocol codes.
enum class CardProtocol : std::uint8_t { None = 0, T0 = 1, T1 = 2, Raw = 4 };

// One reader with its card state and card connection. Owns the thread that
// watches it; everything else runs on the main thread.
class TReaderObject {
public:
    TReaderObject(std::string name, const TPCSCRaw& pcsc, MainThreadInvoker& invoker);
    ~TReaderObject();
    TReaderObject(const TReaderObject&) = delete;
    TReaderObject& operator=(const TReaderObject&) = delete;

    // Runs on the main thread when the card state code changes.
    std::function<void(TReaderObject& sender)> OnStateChange;

    const std::string& Name() const { return name_; }
    // Two upper-case hex digits and a blank per ATR byte.
    const std::string& ATR() const { return atr_; }
    CardState State() const { return state_; }
    CardProtocol Protocol() const { return protocol_; }
    bool Connected() const { return handle_ != kNoHandle; }
    const SCARD_READERSTATE& LastRecord() const { return record_; }

    // Takes a state record from the thread (main thread only).
    void UpdateState(const SCARD_READERSTATE& record);

    LONG Connect(SCARDCONTEXT context, DWORD shareMode);
    LONG Disconnect();
    LONG BeginTransaction();
    LONG EndTransaction();
    // 87 unless connected with T=0 or T=1.
    LONG Transmit(const std::uint8_t* send, std::uint32_t sendLength, std::uint8_t* receive,
                  std::uint32_t& receiveLength);
    // Asks the reader driver to power a card it reported with the unknown
    // ATR, so that it shows up as a memory card.
    LONG WakeMemoryCard(SCARDCONTEXT context);

    static CardState StateFromRecord(const SCARD_READERSTATE& record);
    static std::string ATRText(const std::uint8_t* atr, std::size_t length);

    // The longest reader name the connect call passes on.
    static constexpr std::size_t kMaxConnectName = 254;

private:
    static constexpr SCARDHANDLE kNoHandle = static_cast<SCARDHANDLE>(-1);

    const std::string name_;
    const TPCSCRaw& pcsc_;
    std::string atr_;
    CardState state_ = CardState::Other;
    CardProtocol protocol_ = CardProtocol::None;
    SCARDHANDLE handle_ = kNoHandle;
    SCARD_READERSTATE record_{};
    std::unique_ptr<TCardStateThread> thread_;
};

} // namespace orvena
