#pragma once

#include "tools/cardsim/core/apdu.h"
#include "tools/cardsim/core/egk_files.h"
#include "tools/cardsim/core/simulated_card.h"

#include <optional>

namespace orvena::cardsim {

struct EGKCardOptions {
    GzipOptions gzip;
    EGKLayoutOptions layout;
};

// An eGK's health-care application (AID D2 76 00 00 01 02) with EF.PD and
// EF.VD. Answers SELECT by AID and READ BINARY, with a short file identifier
// (offsets 0-255, the file becomes the current EF) or at a 15-bit offset of
// the current EF, Le 00 meaning 256. A read reaching past the end gives the
// bytes there are and 6282; an offset at or beyond the end 6B00.
//
// Cards are built from documents or from exact file contents (any layout,
// broken ones included, for fault tests and fuzzing). A card rebuilt from a
// stored record file turns the record's three texts into EGKDocuments and
// uses FromDocuments.
class SimulatedEGK : public SimulatedCard {
public:
    explicit SimulatedEGK(EGKFiles files);
    // Empty when a container does not fit the files' two-byte offsets.
    static std::optional<SimulatedEGK> FromDocuments(const EGKDocuments& documents,
                                                     const EGKCardOptions& options = {});

    ByteString Answer(ByteView commandApdu) override;
    ByteString Atr() const override;

    const EGKFiles& Files() const { return files_; }

private:
    enum class File { None, PersonalData, InsuranceData };

    ByteString Select(const CommandApdu& apdu);
    ByteString ReadBinary(const CommandApdu& apdu);
    ByteView FileContents(File file) const;

    EGKFiles files_;
    bool applicationSelected_ = false;
    File currentFile_ = File::None;
};

// The health-care application's identifier.
inline constexpr ByteView kHealthCareAid{"\xD2\x76\x00\x00\x01\x02", 6};

} // namespace orvena::cardsim
