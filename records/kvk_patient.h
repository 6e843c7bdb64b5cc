#pragma once

#include "decode/byte_string.h"
#include "decode/kvk_card.h"
#include "decode/kvk_types.h"
#include "records/patient.h"

#include <string>
#include <string_view>

namespace orvena {

// A KVK read: the card's data template as read (at most 256 bytes) and the
// record decoded from it, read date included.
class TKVKPatient final : public TPatient {
public:
    TKVKPatient(std::string_view fileName, const Clock& clock);

    // A template taken from a memory-card image: keeps at most 256 bytes.
    bool LoadFromBuffer(ByteView bytes);
    // A card read by commands or a mobile-terminal record, in template or
    // fixed text form; the fixed text form gets a template rebuilt from it.
    bool LoadFromCardData(ByteView cardData);
    // The "Template=" value of a record file. More than 256 bytes of hex
    // digits are refused rather than cut.
    bool LoadFromTemplateText(std::string_view hexText, TDateTime readDate);
    // Decodes the held template; a read date of 0 becomes now on success.
    bool Decode();

    // The whole decoded record equal, read date included.
    bool SameData(const TKVKPatient& other) const { return data_ == other.data_; }
    // The held template as two upper-case hex digits per byte.
    std::string TemplateHex() const;
    // Empties `lines` and adds the 17 readable lines of the record file.
    void WriteFields(TLineList& lines) const;
    // The file name before its extension; the counter is zero-filled to 5 digits.
    std::string BuildFileName(int counter) const;
    // Encodes the decoded fields as a template into the card image and sets
    // Checksumme to the checksum byte in hex.
    void RebuildTemplate();

    TDateTime GetReadDate() const override { return data_.ReadDate; }
    void SetReadDate(TDateTime readDate) { data_.ReadDate = readDate; }
    bool IsSamePerson(const TPatient& other) const override;

    const TKVKData& Data() const { return data_; }
    // Replaces the decoded record, e.g. before RebuildTemplate.
    void SetData(const TKVKData& data) { data_ = data; }
    const TKVKCardImage& Image() const { return image_; }
    std::size_t RawLength() const { return image_.RawLength; }

private:
    TKVKCardImage image_;
    TKVKData data_;
};

} // namespace orvena
