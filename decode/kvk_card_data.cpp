#include "decode/kvk_card.h"
#include "decode/kvk_din66003.h"
#include "decode/kvk_element_walk.h"
#include "decode/text.h"

#include <algorithm>
#include <cstdint>

namespace orvena {
namespace {

constexpr std::uint8_t kTemplateTag = 0x60;
constexpr std::uint8_t kReadDateTag = 0x91;
constexpr std::size_t kWalkLimit = 256;
constexpr std::uint8_t kTerminalStatusTag = 0xA0;
constexpr std::size_t kTerminalStatusMinimum = 30;

// The checksum of the fixed text form covers its first 219 bytes.
constexpr std::size_t kFixedTextChecksumLength = 219;

// The length of the template at the front of `cardData`: up to the first
// element tagged 0x91 among the first 256 positions, else all of it.
std::size_t TemplateLength(ByteView cardData) {
    std::size_t position = 0;
    while (position < cardData.size()) {
        if (static_cast<std::uint8_t>(cardData[position]) == kReadDateTag)
            return position;
        KVKElementStep step;
        if (!StepKVKElement(cardData, position, step) || step.next <= position ||
            step.next >= kWalkLimit)
            break;
        position = step.next;
    }
    return cardData.size();
}

// The terminal's read date from a 0x91 element behind the template; 0 when
// there is none or it holds no valid date.
TDateTime TrailerReadDate(ByteView rest) {
    const std::size_t tagPosition = rest.find(static_cast<char>(kReadDateTag));
    if (tagPosition == ByteView::npos)
        return 0;
    // The terminal frames its record as an 0xA0 element holding one byte,
    // followed by the date element.
    ByteString framed("\xA0\x01\x00", 3);
    framed.append(rest.substr(tagPosition));
    return TerminalReadDate(framed);
}

bool DecodeTemplateForm(ByteView cardData, TKVKData& data, TKVKCardImage& image,
                        const Clock& clock) {
    const std::size_t templateLength = TemplateLength(cardData);
    image.RawLength = std::min(templateLength, image.RawData.size());
    std::copy_n(cardData.begin(), image.RawLength, image.RawData.begin());
    if (!DecodeKVKTemplate(image.RawData, data, clock))
        return false;
    const TDateTime readDate = TrailerReadDate(cardData.substr(templateLength));
    data.ReadDate = readDate != 0 ? readDate : clock.Now();
    return true;
}

// Characters `first` to `last` (1-based, inclusive); missing ones are left out.
ByteView Positions(ByteView text, std::size_t first, std::size_t last) {
    if (first > text.size())
        return {};
    return text.substr(first - 1, last - first + 1);
}

std::string FixedTextField(ByteView text, std::size_t first, std::size_t last) {
    return FromDin66003(TrimView(Positions(text, first, last)));
}

bool DecodeFixedTextForm(ByteView text, TKVKData& data) {
    // The checksum covers bytes that shorter data does not have.
    if (text.size() < kFixedTextChecksumLength)
        return false;

    data.Kassenname = FixedTextField(text, 1, 28);
    data.Kassennummer = FixedTextField(text, 29, 35);
    data.Versichertenummer = FixedTextField(text, 36, 47);
    data.VKNummer = FixedTextField(text, 48, 52);
    data.Status = FixedTextField(text, 53, 56);
    data.Statusergaenzung = FixedTextField(text, 57, 59);
    data.Titel = FixedTextField(text, 60, 74);
    data.Vorname = FixedTextField(text, 75, 102);
    data.Zusatz = FixedTextField(text, 103, 117);
    data.Name = FixedTextField(text, 118, 145);
    data.Geburtsdatum = KVKDateFromDDMMYYYY(Positions(text, 146, 153));
    data.Strasse = FixedTextField(text, 154, 181);
    data.Land = FixedTextField(text, 182, 184);
    data.PLZ = FixedTextField(text, 185, 191);
    data.Ort = FixedTextField(text, 192, 214);
    data.GueltigBis = KVKDateFromMMYY(Positions(text, 215, 218));
    data.Checksumme = Positions(text, 219, 219);
    if (data.Land.empty())
        data.Land = "D";

    std::uint8_t checksum = 0;
    for (std::size_t i = 0; i < kFixedTextChecksumLength; ++i)
        checksum ^= static_cast<std::uint8_t>(text[i]);
    if (checksum != 0)
        return false;

    // The terminal's own read date; no time of day, and no fallback to now.
    data.ReadDate = KVKDateFromDDMMYYYY(Positions(text, 220, 227));
    return true;
}

} // namespace

TDateTime TerminalReadDate(ByteView statusText) {
    // Shorter texts carry no usable date.
    if (statusText.size() < kTerminalStatusMinimum ||
        static_cast<std::uint8_t>(statusText[0]) != kTerminalStatusTag)
        return 0;
    KVKElementStep step;
    if (!StepKVKElement(statusText, 0, step))
        return 0;
    std::size_t position = step.next;
    while (position < statusText.size()) {
        if (!StepKVKElement(statusText, position, step))
            return 0;
        if (static_cast<std::uint8_t>(statusText[position]) == kReadDateTag) {
            if (step.valueStart >= statusText.size())
                return 0;
            return KVKDateFromDDMMYYYY(statusText.substr(step.valueStart, 8));
        }
        if (step.next <= position)
            return 0;
        position = step.next;
    }
    return 0;
}

bool DecodeKVKCardData(ByteView cardData, TKVKData& data, TKVKCardImage& image, KVKDataForm& form,
                       const Clock& clock) {
    data = TKVKData{};
    image = TKVKCardImage{};
    if (!cardData.empty() && static_cast<std::uint8_t>(cardData[0]) == kTemplateTag) {
        form = KVKDataForm::Template;
        return DecodeTemplateForm(cardData, data, image, clock);
    }
    form = KVKDataForm::FixedText;
    return DecodeFixedTextForm(cardData, data);
}

} // namespace orvena
