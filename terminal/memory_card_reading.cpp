#include "terminal/memory_card_reading.h"

#include "decode/kvk_card.h"
#include "terminal/memory_card.h"

#include <algorithm>
#include <array>

namespace orvena {
namespace {

std::uint32_t ReportedCode(mcard::Result result) {
    return static_cast<std::uint32_t>(result);
}

} // namespace

TMCardKVKReading::TMCardKVKReading(const TPCSCSession& session, TerminalEventSink& events,
                                   const Clock& clock)
    : session_(session), events_(events), clock_(clock) {}

bool TMCardKVKReading::ReadMemoryImage(const std::string& readerName, ByteString& image) {
    // Bound for this read only: the library is released when this returns,
    // in every case, before the image is looked at.
    TMCardRaw mcard(readerName);
    if (!mcard.Ready()) {
        events_.Report(TerminalEvent::MemoryCardNotInitialised, 0, readerName);
        return false;
    }

    mcard::Context context = 0;
    std::uint32_t libraryVersion = 0;
    mcard::Result result = mcard.Initialize(session_.MainContext(), context, libraryVersion);
    if (result != 0) {
        // No context was opened, so there is nothing to shut down.
        events_.Report(TerminalEvent::MemoryCardInitFailed, ReportedCode(result), readerName);
        return false;
    }

    // The card types a KVK is made of, most common first; refusals are
    // expected and stay silent unless every type is refused.
    mcard::Handle card = 0;
    for (std::uint8_t cardType :
         {TMCardRaw::kSLE4442, TMCardRaw::kSLE4432, TMCardRaw::kAT24C02SC}) {
        result = mcard.Connect(context, kConnectMode, cardType, card);
        if (result == 0)
            break;
    }
    if (result != 0) {
        events_.Report(TerminalEvent::MemoryCardConnectFailed, ReportedCode(result), readerName);
        mcard.Shutdown(context);
        return false;
    }

    std::array<std::uint8_t, kMemorySize> buffer{};
    std::uint32_t length = kMemorySize;
    result = mcard.ReadMemory(card, kMemoryZone, 0, buffer.data(), length);
    if (result != 0)
        events_.Report(TerminalEvent::MemoryCardReadFailed, ReportedCode(result), readerName);
    mcard.Disconnect(card, kDisposition);
    mcard.Shutdown(context);
    if (result != 0)
        return false;

    // The library's word on the length is not trusted beyond the buffer it
    // was given: a larger value takes the whole buffer and nothing more.
    const std::size_t delivered = std::min<std::size_t>(length, buffer.size());
    image.assign(reinterpret_cast<const char*>(buffer.data()), delivered);
    return true;
}

std::unique_ptr<TKVKPatient> TMCardKVKReading::ReadKVKMemoryCard(const std::string& readerName) {
    ByteString image;
    if (!ReadMemoryImage(readerName, image))
        return nullptr;

    TKVKCardImage dataTemplate;
    if (!ExtractKVKTemplate(image, dataTemplate)) {
        events_.Report(TerminalEvent::InvalidCard, 0, readerName);
        return nullptr;
    }
    events_.Report(TerminalEvent::KVKFound, 0, readerName);

    auto record = std::make_unique<TKVKPatient>(kCardFileName, clock_);
    const ByteView templateBytes(reinterpret_cast<const char*>(dataTemplate.RawData.data()),
                                 dataTemplate.RawLength);
    if (!record->LoadFromBuffer(templateBytes))
        return nullptr; // no message beyond "KVK found in"
    return record;
}

} // namespace orvena
