/*
 * Decodes the 256-byte KVK template image into TKVKData and decides whether it is valid.
 * DecodeKVKTemplate reads the outer 0x60 element's length and walks the elements inside it with
 * ReadLength. It looks each tag up in kElementRules, converts the value by the tag's character
 * class and stores it through StoreField, while collecting masks of seen and repeated elements and
 * error flags. Validity is judged only after the walk, so fields stay filled even when false comes
 * back. The date helpers turn DDMMYYYY and MMYY text into TDateTime, with 0 meaning no date.
 */
#include "decode/hex.h"
#include "decode/kvk_card.h"
#include "decode/kvk_din66003.h"
#include "decode/text.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace orvena {
namespace {

enum class CharClass { Text, Digits, Binary };

// minLength and maxLength bound the value length inclusively; seenBit picks this element's bit in
// the seen and duplicates masks.
struct ElementRule {
    std::uint8_t tag;
    std::uint16_t minLength;
    std::uint16_t maxLength;
    CharClass charClass;
    int seenBit;
};

// Bits 0-11 are the elements a card must carry; 16-20 are optional and only
// watched for repeats.
constexpr ElementRule kElementRules[] = {
    {0x80, 2, 28, CharClass::Text, 0},   {0x81, 7, 7, CharClass::Digits, 1},
    {0x8F, 5, 5, CharClass::Digits, 2},  {0x82, 6, 12, CharClass::Digits, 3},
    {0x83, 4, 4, CharClass::Digits, 4},  {0x90, 1, 1, CharClass::Text, 5},
    {0x84, 0, 15, CharClass::Text, 16},  {0x85, 0, 28, CharClass::Text, 17},
    {0x86, 0, 15, CharClass::Text, 18},  {0x87, 2, 28, CharClass::Text, 6},
    {0x88, 8, 8, CharClass::Digits, 7},  {0x89, 0, 28, CharClass::Text, 19},
    {0x8A, 0, 3, CharClass::Text, 20},   {0x8B, 4, 7, CharClass::Text, 8},
    {0x8C, 2, 22, CharClass::Text, 9},   {0x8D, 4, 4, CharClass::Digits, 10},
    {0x8E, 1, 1, CharClass::Binary, 11},
};

// Covers bits 0-11, the twelve required elements. Optional bits 16-20 lie outside it, so their
// absence does not matter, but a repeat still sets them in duplicates.
constexpr std::uint32_t kRequiredSeen = 0x0FFFu;
constexpr std::uint8_t kChecksumTag = 0x8E;

const ElementRule* FindRule(std::uint8_t tag) {
    for (const ElementRule& rule : kElementRules)
        if (rule.tag == tag)
            return &rule;
    return nullptr;
}

// Template positions are 16-bit; a byte is fetched at the position modulo 256.
class TemplateBytes {
public:
    explicit TemplateBytes(const std::array<std::uint8_t, 256>& raw) : raw_(raw) {}
    // Masking folds every 32-bit position into the array, so no read leaves it; position 0x105
    // reads byte 5.
    std::uint8_t At(std::uint32_t position) const { return raw_[position & 0xFFu]; }

private:
    const std::array<std::uint8_t, 256>& raw_;
};

struct LengthField {
    std::uint32_t length = 0;
    std::uint32_t valueStart = 0; // may exceed 0xFFFF; the caller decides
    bool formError = false;
};

// The template's length forms: 0x00-0x7F, 0x81 nn, 0x82 hh ll. Any other
// first byte is an error whose length counts as 0, the value starting after
// 2 + (byte & 0x7F) bytes.
LengthField ReadLength(const TemplateBytes& bytes, std::uint32_t tagPosition) {
    LengthField field;
    // Example: bytes 0x60 0x81 0xC8 give length 200, with the value starting at position 3.
    const std::uint8_t first = bytes.At(tagPosition + 1);
    if (first < 0x80) {
        field.length = first;
        field.valueStart = tagPosition + 2;
    } else if (first == 0x81) {
        field.length = bytes.At(tagPosition + 2);
        field.valueStart = tagPosition + 3;
    } else if (first == 0x82) {
        field.length =
            static_cast<std::uint32_t>(bytes.At(tagPosition + 2)) << 8 | bytes.At(tagPosition + 3);
        field.valueStart = tagPosition + 4;
    } else {
        field.formError = true;
        // For first byte 0x83 the value starts 5 bytes after the tag. The caller adds the zero
        // length, so the next element is looked for right there.
        field.valueStart = tagPosition + 2 + (first & 0x7Fu);
    }
    return field;
}

std::string ConvertValue(const TemplateBytes& bytes, const LengthField& field, CharClass charClass,
                         bool& accepted) {
    std::string chars;
    chars.reserve(field.length);
    // No cap is applied here. An over-long value is still converted in full through wrapping
    // positions, and it is the caller's range check that flags it.
    for (std::uint32_t i = 0; i < field.length; ++i) {
        const std::uint8_t byte = bytes.At(field.valueStart + i);
        // Digits and Binary values both go through KVKDigitChar, which never clears `accepted`, so
        // only Text values can raise a character error.
        chars.push_back(charClass == CharClass::Text ? KVKTextChar(byte, accepted)
                                                     : KVKDigitChar(byte));
    }
    return chars;
}

void StoreField(TKVKData& data, std::uint8_t tag, std::string_view chars) {
    // 0x8E has no case, because the caller stores the checksum itself as hex.
    switch (tag) {
    case 0x80:
        data.Kassenname = chars;
        break;
    case 0x81:
        data.Kassennummer = chars;
        break;
    case 0x8F:
        data.VKNummer = chars;
        break;
    case 0x82:
        data.Versichertenummer = chars;
        break;
    case 0x83:
        data.Status = chars;
        break;
    case 0x90:
        data.Statusergaenzung = chars;
        break;
    case 0x84:
        data.Titel = chars;
        break;
    case 0x85:
        data.Vorname = chars;
        break;
    case 0x86:
        data.Zusatz = chars;
        break;
    case 0x87:
        data.Name = chars;
        break;
    case 0x88:
        // A date that does not parse or encode is stored as 0.
        data.Geburtsdatum = KVKDateFromDDMMYYYY(chars);
        break;
    case 0x89:
        data.Strasse = chars;
        break;
    case 0x8A:
        data.Land = chars;
        break;
    case 0x8B:
        data.PLZ = chars;
        break;
    case 0x8C:
        data.Ort = chars;
        break;
    case 0x8D:
        data.GueltigBis = KVKDateFromMMYY(chars);
        break;
    default:
        break;
    }
}

// Keeps any ReadDate already in `data`. DecodeKVKTemplate sets the current time only when ReadDate
// is still 0 and the card is valid.
void ClearCardFields(TKVKData& data) {
    const TDateTime readDate = data.ReadDate;
    data = TKVKData{};
    data.ReadDate = readDate;
}

// Characters `offset` to `offset + count - 1` as a decimal integer.
bool ParseDatePart(std::string_view text, std::size_t offset, std::size_t count, int& value) {
    // Both callers check the text length first, so `offset` never passes the end.
    return TryParseInt(text.substr(offset, count), value);
}

} // namespace

TDateTime KVKDateFromDDMMYYYY(std::string_view text) {
    int day = 0;
    int month = 0;
    int year = 0;
    TDateTime date = 0;
    // Example: "24121985" gives day 24, month 12 and year 1985. A part that fails to parse, or a
    // combination TryEncodeDate refuses, yields 0.
    if (text.size() < 8 || !ParseDatePart(text, 0, 2, day) || !ParseDatePart(text, 2, 2, month) ||
        !ParseDatePart(text, 4, 4, year) || !TryEncodeDate(year, month, day, date))
        return 0;
    return date;
}

TDateTime KVKDateFromMMYY(std::string_view text) {
    int month = 0;
    int shortYear = 0;
    if (text.size() < 4 || !ParseDatePart(text, 0, 2, month) ||
        !ParseDatePart(text, 2, 2, shortYear) || shortYear < 0 || shortYear > 99 || month < 1 ||
        month > 12)
        return 0;
    // Two-digit years pivot at 90: "0295" means 28 February 1995, and "1224" means 31 December
    // 2024.
    const int year = shortYear < 90 ? 2000 + shortYear : 1900 + shortYear;
    // The card means the month's end; February counts 28 days in every year.
    int day = 30;
    switch (month) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 8:
    case 10:
    case 12:
        day = 31;
        break;
    case 2:
        day = 28;
        break;
    default:
        break;
    }
    TDateTime date = 0;
    return TryEncodeDate(year, month, day, date) ? date : 0;
}

bool DecodeKVKTemplate(const std::array<std::uint8_t, 256>& raw, TKVKData& data,
                       const Clock& clock) {
    ClearCardFields(data);
    // Everything except ReadDate is already cleared when this returns false.
    if (raw[0] != 0x60)
        return false;

    const TemplateBytes bytes(raw);
    std::uint32_t seen = 0;
    std::uint32_t duplicates = 0;
    bool lengthFormError = false;
    bool lengthRangeError = false;
    bool characterError = false;
    bool positionOverflow = false;
    std::uint8_t checksumAccumulator = 0;
    std::uint16_t checksumPosition = 0;

    // The outer element fixes the walk's range. With 0x60 0x81 0xC8, the elements lie from
    // position 3 up to 203. Both bounds are cut to 16 bits.
    const LengthField templateLength = ReadLength(bytes, 0);
    auto p = static_cast<std::uint16_t>(templateLength.valueStart);
    const auto end = static_cast<std::uint16_t>(templateLength.valueStart + templateLength.length);

    while (p < end) {
        const std::uint8_t tag = bytes.At(p);
        const LengthField field = ReadLength(bytes, p);
        // This is computed in 32 bits so that a position past 0xFFFF is still seen before it is
        // cut to 16 bits in `p`.
        const std::uint32_t next = field.valueStart + field.length;
        // Elements the card does not define are skipped, whatever their
        // length field says.
        if (const ElementRule* rule = FindRule(tag)) {
            const std::uint32_t bit = 1u << rule->seenBit;
            // A required element that appears twice fails validity even though its seen bit is
            // set.
            if (seen & bit)
                duplicates |= bit;
            seen |= bit;
            // Length form errors count only for tags that have a rule.
            lengthFormError = lengthFormError || field.formError;
            if (field.length < rule->minLength || field.length > rule->maxLength)
                lengthRangeError = true;
            if (tag == kChecksumTag) {
                // The last 0x8E element wins, but a second one is already marked as a duplicate.
                checksumPosition = static_cast<std::uint16_t>(field.valueStart);
                checksumAccumulator = bytes.At(field.valueStart);
                data.Checksumme = ByteToHex(checksumAccumulator);
            } else {
                bool accepted = true;
                StoreField(data, tag, ConvertValue(bytes, field, rule->charClass, accepted));
                characterError = characterError || !accepted;
            }
        }
        // A 16-bit position that wrapped would walk the same bytes again and
        // might never reach the end; such a template cannot be valid.
        if (next > 0xFFFFu) {
            positionOverflow = true;
            break;
        }
        p = static_cast<std::uint16_t>(next);
    }

    if (data.Land.empty())
        data.Land = "D";

    std::uint8_t checksum = checksumAccumulator;
    // XOR of every byte before the checksum value, together with the value itself, must be 0.
    // Example: if bytes 0 to k-1 XOR to 0x5A, the card must store 0x5A at position k. Without a
    // checksum element the result is 0, but the missing bit 11 fails the required check.
    for (std::uint32_t i = 0; i < checksumPosition; ++i)
        checksum ^= bytes.At(i);

    // `p == end` demands that the last element ends exactly at the template's end; an element
    // running past it leaves `p` beyond `end`.
    const bool valid = !positionOverflow && p == end && duplicates == 0 &&
                       (seen & kRequiredSeen) == kRequiredSeen && checksum == 0 &&
                       !lengthFormError && !lengthRangeError && !characterError;
    if (valid && data.ReadDate == 0)
        data.ReadDate = clock.Now();
    return valid;
}

bool DecodeKVKTemplateBytes(ByteView bytes, TKVKData& data, TKVKCardImage& image,
                            const Clock& clock) {
    // Input longer than RawData is cut to its size. RawLength records the copied count, but the
    // decoder always reads the whole array.
    image = TKVKCardImage{};
    image.RawLength = std::min(bytes.size(), image.RawData.size());
    std::copy_n(bytes.begin(), image.RawLength, image.RawData.begin());
    return DecodeKVKTemplate(image.RawData, data, clock);
}

} // namespace orvena
