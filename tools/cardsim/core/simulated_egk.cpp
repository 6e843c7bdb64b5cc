/*
 * Answers command APDUs as an eGK would, keeping two pieces of state: whether the health-care
 * application is selected and which file is current. SELECT by name of kHealthCareAid sets the
 * first and clears the second. READ BINARY with a short file identifier needs that selection,
 * makes the file current and reads it. A plain READ BINARY reads the current file at a 15-bit
 * offset. Every other command gets an error status word.
 */
#include "tools/cardsim/core/simulated_egk.h"

#include <utility>

namespace orvena::cardsim {
namespace {

constexpr std::uint8_t kInsSelect = 0xA4;
constexpr std::uint8_t kInsReadBinary = 0xB0;
constexpr std::uint8_t kSelectByName = 0x04;
constexpr std::uint8_t kShortFileIdFlag = 0x80;

} // namespace

SimulatedEGK::SimulatedEGK(EGKFiles files) : files_(std::move(files)) {}

std::optional<SimulatedEGK> SimulatedEGK::FromDocuments(const EGKDocuments& documents,
                                                        const EGKCardOptions& options) {
    // Empty when a compressed container or an offset does not fit its two bytes.
    std::optional<EGKFiles> files =
        LayOutEGKFiles(CompressEGKDocuments(documents, options.gzip), options.layout);
    if (!files)
        return std::nullopt;
    return SimulatedEGK(std::move(*files));
}

ByteString SimulatedEGK::Atr() const {
    return ProcessorCardAtr("ORVENA EGK");
}

ByteString SimulatedEGK::Answer(ByteView commandApdu) {
    const std::optional<CommandApdu> apdu = ParseCommandApdu(commandApdu);
    // Malformed APDUs get 6700 before the class byte is checked.
    if (!apdu)
        return StatusWordBytes(sw::kWrongLength);
    if (apdu->cla != 0x00)
        return StatusWordBytes(sw::kUnknownClass);
    switch (apdu->ins) {
    case kInsSelect:
        return Select(*apdu);
    case kInsReadBinary:
        return ReadBinary(*apdu);
    default:
        return StatusWordBytes(sw::kUnknownInstruction);
    }
}

ByteString SimulatedEGK::Select(const CommandApdu& apdu) {
    if (apdu.p1 != kSelectByName)
        return StatusWordBytes(sw::kIncorrectP1P2);
    if (apdu.data != kHealthCareAid)
        return StatusWordBytes(sw::kFileNotFound);
    applicationSelected_ = true;
    // Re-selecting clears the current file, so a plain READ BINARY needs another short-identifier
    // read first.
    currentFile_ = File::None;
    return StatusWordBytes(sw::kSuccess);
}

ByteString SimulatedEGK::ReadBinary(const CommandApdu& apdu) {
    // Refuses commands that carry data or lack Le.
    if (!apdu.data.empty() || !apdu.expectedLength)
        return StatusWordBytes(sw::kWrongLength);
    std::size_t offset = 0;
    if (apdu.p1 & kShortFileIdFlag) {
        // Bits 6-5 must be zero; the identifier sits in bits 5-1.
        if (apdu.p1 & 0x60)
            return StatusWordBytes(sw::kIncorrectP1P2);
        const int shortFileId = apdu.p1 & 0x1F;
        File file = File::None;
        if (applicationSelected_ && shortFileId == 1)
            file = File::PersonalData;
        else if (applicationSelected_ && shortFileId == 2)
            file = File::InsuranceData;
        // Identifiers 1 and 2 are found only after the application is selected; any other, or any
        // before selection, gets 6A82.
        if (file == File::None)
            return StatusWordBytes(sw::kFileNotFound);
        currentFile_ = file;
        // With a short file identifier only P2 carries the offset, so such reads start within the
        // first 256 bytes.
        offset = apdu.p2;
    } else {
        if (currentFile_ == File::None)
            return StatusWordBytes(sw::kNoCurrentEF);
        offset = static_cast<std::size_t>(apdu.p1) << 8 | apdu.p2;
    }
    return ReadBinaryAnswer(FileContents(currentFile_), offset, *apdu.expectedLength);
}

ByteView SimulatedEGK::FileContents(File file) const {
    switch (file) {
    case File::PersonalData:
        return files_.personalDataFile;
    case File::InsuranceData:
        return files_.insuranceDataFile;
    case File::None:
        break;
    }
    return {};
}

} // namespace orvena::cardsim
