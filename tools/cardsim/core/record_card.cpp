/*
 * Loads a stored record file and rebuilds the card it was read from. An eGK record's document
 * texts are compressed and laid out again as card files. A KVK record's raw image becomes the card
 * data unchanged. Failure returns null with a message in error.
 */
#include "tools/cardsim/core/record_card.h"

#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/record_file.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_kvk.h"

namespace orvena::cardsim {
namespace {

// What a card without protected data puts where the document would be.
bool HoldsProtectedData(const ByteString& gdText) {
    // Empty text, or the two bytes 6A 82 (equal to sw::kFileNotFound), both count as no protected
    // data.
    return !gdText.empty() && gdText != ByteString("\x6A\x82", 2);
}

} // namespace

std::unique_ptr<SimulatedCard> CardFromRecordFile(ByteView fileContent, const std::string& fileName,
                                                  const Clock& clock, std::string& error) {
    auto load = ReadRecordFile(fileContent, fileName, clock);
    if (!load.record) {
        error = DescribeRecordFileStatus(load.status);
        return nullptr;
    }
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(load.record.get())) {
        EGKDocuments documents;
        documents.personalData = egk->PDText();
        documents.insuranceData = egk->VDText();
        if (HoldsProtectedData(egk->GDText()))
            documents.protectedData = egk->GDText();
        auto card = SimulatedEGK::FromDocuments(documents);
        if (!card) {
            error = "the documents do not fit on a card";
            return nullptr;
        }
        return std::make_unique<SimulatedEGK>(std::move(*card));
    }
    // Any record that is not an eGK is taken to be a KVK; a reference dynamic_cast throws
    // std::bad_cast when that does not hold.
    const auto& kvk = dynamic_cast<const TKVKPatient&>(*load.record);
    const auto& image = kvk.Image();
    return std::make_unique<SimulatedKVK>(
        ByteString(reinterpret_cast<const char*>(image.RawData.data()), image.RawLength));
}

} // namespace orvena::cardsim
