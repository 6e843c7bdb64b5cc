#pragma once

#include "decode/byte_string.h"
#include "decode/egk_types.h"
#include "records/patient.h"

#include <string>
#include <string_view>

namespace orvena {

// An eGK read: the three documents as flattened XML text (the card's bytes)
// and the record decoded from them, read date included.
class TEGKPatient final : public TPatient {
public:
    TEGKPatient(std::string_view fileName, const Clock& clock);

    // Keeps the three texts and the read date, then decodes. The protected
    // data text may be empty or the card's two status bytes.
    bool SetXmlData(ByteView pdText, ByteView vdText, ByteView gdText, TDateTime readDate);
    void SetReadDate(TDateTime readDate) { data_.ReadDate = readDate; }
    // Decodes the held texts; a read date of 0 becomes now on success.
    bool Decode();

    // Every field of the decoded record equal, read date included.
    bool SameData(const TEGKPatient& other) const { return data_ == other.data_; }
    // Empties `lines` and adds the 48 readable lines of the record file.
    void WriteFields(TLineList& lines) const;
    // The file name before its extension; the counter is zero-filled to 5 digits.
    std::string BuildFileName(int counter) const;

    TDateTime GetReadDate() const override { return data_.ReadDate; }
    bool IsSamePerson(const TPatient& other) const override;

    const ByteString& PDText() const { return pdText_; }
    const ByteString& VDText() const { return vdText_; }
    const ByteString& GDText() const { return gdText_; }
    const TEGKData& Data() const { return data_; }

private:
    ByteString pdText_;
    ByteString vdText_;
    ByteString gdText_;
    TEGKData data_;
};

} // namespace orvena
