/*
 * Holds one KVK read as a raw template image plus the record decoded from it, and moves it between
 * card data, memory-card images, record-file hex text, readable record lines and file names. Each
 * loader resets or fills image_ and data_ and then decodes with the patient's clock. Card data in
 * fixed text form comes without a template, so RebuildTemplate encodes one from the decoded
 * fields, padding two numbers and storing the checksum. WriteFields, TemplateHex and BuildFileName
 * only read, and IsSamePerson matches reads by birth date and the two insurance numbers.
 */
#include "records/kvk_patient.h"

#include "decode/hex.h"
#include "decode/kvk_din66003.h"
#include "records/record_lines.h"
#include "records/record_text.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

namespace orvena {

TKVKPatient::TKVKPatient(std::string_view fileName, const Clock& clock)
    : TPatient(fileName, clock) {}

bool TKVKPatient::LoadFromBuffer(ByteView bytes) {
    // Both are reset first, so nothing of an earlier load survives and bytes past RawLength stay
    // zero for Decode, which is handed the whole RawData array.
    data_ = TKVKData{};
    image_ = TKVKCardImage{};
    // Longer input is cut to the array size: 300 bytes keep only the first 256.
    image_.RawLength = std::min(bytes.size(), image_.RawData.size());
    std::copy_n(bytes.begin(), image_.RawLength, image_.RawData.begin());
    return Decode();
}

bool TKVKPatient::LoadFromCardData(ByteView cardData) {
    // The decoder reports which form the card held; Template is only the starting value.
    KVKDataForm form = KVKDataForm::Template;
    if (!DecodeKVKCardData(cardData, data_, image_, form, GetClock()))
        return false;
    if (form == KVKDataForm::FixedText)
        RebuildTemplate();
    return true;
}

bool TKVKPatient::LoadFromTemplateText(std::string_view hexText, TDateTime readDate) {
    data_ = TKVKData{};
    data_.ReadDate = readDate;
    image_ = TKVKCardImage{};
    if (HexByteCount(hexText) > image_.RawData.size())
        return false;
    // RawLength becomes the number of bytes HexToBin wrote, which the size check above keeps
    // within the array.
    image_.RawLength = HexToBin(hexText, image_.RawData.data(), image_.RawData.size());
    return Decode();
}

bool TKVKPatient::Decode() {
    // The decoder sets a read date of 0 to now itself on success.
    return DecodeKVKTemplate(image_.RawData, data_, GetClock());
}

std::string TKVKPatient::TemplateHex() const {
    // Only the first RawLength bytes are written, not the zero padding after them.
    return BinToHex(image_.RawData.data(), image_.RawLength);
}

void TKVKPatient::WriteFields(TLineList& lines) const {
    lines.clear();
    lines.reserve(17);
    lines.push_back(RecordLine("Kassenname=", data_.Kassenname));
    lines.push_back(RecordLine("Kassennummer=", data_.Kassennummer));
    lines.push_back(RecordLine("Versichertenummer=", data_.Versichertenummer));
    lines.push_back(RecordLine("VK-Nummer=", data_.VKNummer));
    lines.push_back(RecordLine("Status=", data_.Status));
    // Each literal is split right after its hex escape because a following hex digit, such as the
    // "e" after \xDF, would otherwise be read as part of the escape.
    lines.push_back(RecordLine("Statuserg\xE4"
                               "nzung=",
                               data_.Statusergaenzung));
    lines.push_back(RecordLine("Titel=", data_.Titel));
    lines.push_back(RecordLine("Vorname=", data_.Vorname));
    lines.push_back(RecordLine("Zusatz=", data_.Zusatz));
    lines.push_back(RecordLine("Name=", data_.Name));
    lines.push_back(RecordLine("Geburtsdatum=", FormatDate(data_.Geburtsdatum)));
    lines.push_back(RecordLine("Stra\xDF"
                               "e=",
                               data_.Strasse));
    lines.push_back(RecordLine("Land=", data_.Land));
    lines.push_back(RecordLine("PLZ=", data_.PLZ));
    lines.push_back(RecordLine("Ort=", data_.Ort));
    lines.push_back(RecordLine("G\xFC"
                               "ltig bis=",
                               FormatDate(data_.GueltigBis)));
    lines.push_back(RecordLine("Checksumme=", data_.Checksumme));
}

std::string TKVKPatient::BuildFileName(int counter) const {
    std::string name = FormatDateCompact(data_.ReadDate);
    name += '_';
    name += data_.Name.view();
    name += '_';
    // Only the first byte of the first name is used; an empty first name leaves that field empty
    // between its underscores.
    name += data_.Vorname.view().substr(0, 1);
    name += '_';
    name += data_.Kassennummer.view();
    name += '_';
    name += data_.Versichertenummer.view();
    name += '_';
    // The counter comes last, so FitRecordFileName, which keeps the last "_" part whole, never
    // shortens it.
    name += PadLeft(counter);
    return SanitizeFileName(name);
}

namespace {

class TemplateBuilder {
public:
    // Each element is its tag byte, a one-byte length and the value, so every value must stay
    // under 256 bytes.
    void Add(std::uint8_t tag, std::string_view value) {
        body_.push_back(static_cast<char>(tag));
        body_.push_back(static_cast<char>(value.size()));
        body_.append(value);
    }
    // Optional elements are left out altogether when empty, not written with length 0.
    void AddIfPresent(std::uint8_t tag, std::string_view value) {
        if (!value.empty())
            Add(tag, value);
    }
    const std::string& Body() const { return body_; }

private:
    std::string body_;
};

std::string PaddedLeft(std::string_view value, std::size_t width) {
    // "42" with width 5 gives "00042"; a value already as wide or wider is kept whole.
    std::string padded(width > value.size() ? width - value.size() : 0, '0');
    padded.append(value);
    return padded;
}

std::string PaddedRight(std::string_view value, std::size_t width) {
    std::string padded(value);
    // "1" with width 4 gives "1000"; unlike PaddedLeft, the zeros go on the right.
    if (padded.size() < width)
        padded.append(width - padded.size(), '0');
    return padded;
}

// Both dates are elements every template must carry, so a date the card
// data did not give (0) is written in a form that reads back as 0 again
// rather than left out, which would make the record file unreadable.
std::string DDMMYYYY(TDateTime date) {
    const DateParts d = DecodeDate(date);
    std::array<char, 16> text{};
    std::snprintf(text.data(), text.size(), "%02d%02d%04d", d.day, d.month, d.year);
    return text.data();
}

std::string MMYY(TDateTime date) {
    if (date == 0)
        return "0000"; // month 0: no date
    // Only the month and the last two year digits are kept.
    const DateParts d = DecodeDate(date);
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "%02d%02d", d.month, d.year % 100);
    return text.data();
}

} // namespace

void TKVKPatient::RebuildTemplate() {
    // The padded numbers are what the template holds, so the record keeps
    // them too: reading its file back must give the same record.
    data_.VKNummer = PaddedLeft(data_.VKNummer, 5);
    data_.Status = PaddedRight(data_.Status, 4);

    TemplateBuilder body;
    // Text fields pass through ToDin66003 before encoding; the number fields and dates are written
    // as they are.
    body.Add(0x80, ToDin66003(data_.Kassenname));
    body.Add(0x81, data_.Kassennummer);
    body.Add(0x8F, data_.VKNummer);
    body.Add(0x82, data_.Versichertenummer);
    body.Add(0x83, data_.Status);
    body.Add(0x90, data_.Statusergaenzung);
    body.AddIfPresent(0x84, ToDin66003(data_.Titel));
    body.AddIfPresent(0x85, ToDin66003(data_.Vorname));
    body.AddIfPresent(0x86, ToDin66003(data_.Zusatz));
    body.AddIfPresent(0x87, ToDin66003(data_.Name));
    body.Add(0x88, DDMMYYYY(data_.Geburtsdatum));
    body.AddIfPresent(0x89, ToDin66003(data_.Strasse));
    body.AddIfPresent(0x8A, ToDin66003(data_.Land));
    body.AddIfPresent(0x8B, data_.PLZ);
    body.AddIfPresent(0x8C, ToDin66003(data_.Ort));
    body.Add(0x8D, MMYY(data_.GueltigBis));

    // The field capacities keep the body below 250 bytes, so the whole
    // template always fits the 256-byte image.
    std::string bytes;
    // n counts the body plus the closing 0x8E 0x01 pair and the checksum byte: a 100-byte body
    // gives n = 103 and a single length byte, while a 130-byte body gives n = 133, preceded by
    // 0x81.
    const std::size_t n = body.Body().size() + 3;
    bytes.push_back('\x60');
    if (n >= 128)
        bytes.push_back('\x81');
    bytes.push_back(static_cast<char>(n));
    bytes.append(body.Body());
    // An element with tag 0x8E and length 1 whose one value byte is the checksum pushed below.
    bytes.append("\x8E\x01", 2);
    // XOR of every byte before it, header and length included, so the XOR over the whole template
    // comes to zero.
    std::uint8_t checksum = 0;
    for (char c : bytes)
        checksum ^= static_cast<std::uint8_t>(c);
    bytes.push_back(static_cast<char>(checksum));

    // Checksumme keeps the byte in hex so that WriteFields puts it into the record file.
    data_.Checksumme = ByteToHex(checksum);
    // Cleared first, so no bytes of a longer earlier template remain after the new one.
    image_ = TKVKCardImage{};
    image_.RawLength = std::min(bytes.size(), image_.RawData.size());
    std::copy_n(bytes.begin(), image_.RawLength, image_.RawData.begin());
}

bool TKVKPatient::IsSamePerson(const TPatient& other) const {
    // dynamic_cast yields null for any patient that is not a TKVKPatient, and such a pair never
    // matches.
    const auto* kvk = dynamic_cast<const TKVKPatient*>(&other);
    // Names, addresses and read dates are not compared, so a later read with a new address still
    // counts as the same person.
    return kvk != nullptr && data_.Geburtsdatum == kvk->data_.Geburtsdatum &&
           data_.Kassennummer == kvk->data_.Kassennummer &&
           data_.Versichertenummer == kvk->data_.Versichertenummer;
}

} // namespace orvena
