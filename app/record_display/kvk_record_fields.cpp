// The KVK page: which field of the record goes where, and how it reads.
#include "app/record_display/date_pattern.h"
#include "app/record_display/record_fields.h"
#include "decode/charset.h"
#include "ui/catalogue/catalogue.h"

#include <string_view>

namespace orvena {
namespace {

using enum DisplayField;

constexpr std::string_view kKVKDatePattern = "yyyy-mm-dd";

// Card values and catalogue texts are both Windows-1252: texts are put
// together in that form and converted once.
std::string Shown(std::string_view windows1252) {
    return Windows1252ToUtf8(windows1252);
}

// 0 is "no date": it shows nothing rather than 1899-12-30.
std::string KVKDate(TDateTime value) {
    return value != 0 ? FormatDatePattern(value, kKVKDatePattern) : std::string();
}

// The card counts as valid through its whole last day.
ShownField ValidUntil(TDateTime date, TDateTime now) {
    if (date == 0)
        return {};
    return {KVKDate(date), date + 1.0 < now};
}

// The fund name names the special insurers (BVG, SVA) after a slash.
std::string FundName(const TKVKData& data, Language language) {
    std::string name(data.Kassenname.view());
    const std::string_view code = data.Statusergaenzung;
    if (code == "6")
        name.append("/").append(Text(TextId::valKvkBvg, language));
    else if (code == "7" || code == "8")
        name.append("/").append(Text(TextId::valKvkSva, language));
    return Shown(name);
}

struct StatusSupplement {
    std::string_view code;
    TextId meaning;
    std::string_view closing;
};

constexpr StatusSupplement kStatusSupplements[] = {
    {"1", TextId::valKvkWest, ")"},          {"6", TextId::valKvkBvg, ")"},
    {"7", TextId::valKvkSva, ")"},           {"8", TextId::valKvkSva, ")"},
    {"9", TextId::valKvkEast, ")"},          {"M", TextId::valKvkWest, ", DMP = 1)"},
    {"X", TextId::valKvkEast, ", DMP = 1)"}, {"A", TextId::valKvkWest, ", DMP = 2)"},
    {"C", TextId::valKvkEast, ", DMP = 2)"}, {"K", TextId::valKvkWest, ", DMP = 3)"},
    {"L", TextId::valKvkEast, ", DMP = 3)"}, {"E", TextId::valKvkWest, ", DMP = 4)"},
    {"N", TextId::valKvkEast, ", DMP = 4)"},
};

// "M" gives "M (Westkasse, DMP = 1)"; a code without a meaning stands alone.
std::string StatusSupplementText(std::string_view code, Language language) {
    std::string text(code);
    for (const StatusSupplement& entry : kStatusSupplements) {
        if (entry.code == code) {
            text.append(" (").append(Text(entry.meaning, language)).append(entry.closing);
            break;
        }
    }
    return Shown(text);
}

// The first character of Status: "1" member, "3" family, "5" retiree.
std::string InsurantStatusText(std::string_view status, Language language) {
    if (status.empty())
        return {};
    std::string text(status.substr(0, 1));
    TextId meaning{};
    switch (status.front()) {
    case '1':
        meaning = TextId::valKvkMember;
        break;
    case '3':
        meaning = TextId::valKvkFamily;
        break;
    case '5':
        meaning = TextId::valKvkRetiree;
        break;
    default:
        return Shown(text);
    }
    text.append(" (").append(Text(meaning, language)).append(")");
    return Shown(text);
}

} // namespace

TRecordFields KVKRecordFields(const TKVKData& data, TDateTime now, Language language) {
    TRecordFields fields;
    const std::string_view status = data.Status;
    fields[EditKkName].text = FundName(data, language);
    fields[EditKkNum].text = Shown(data.Kassennummer);
    fields[EditVKNR].text = Shown(data.VKNummer);
    fields[EditStatErg].text = StatusSupplementText(data.Statusergaenzung, language);
    fields[EditRisiko].text = status.size() > 1 ? Shown(status.substr(1, 3)) : std::string();

    fields[EditKVKGueltDat] = ValidUntil(data.GueltigBis, now);

    fields[EditVersNum].text = Shown(data.Versichertenummer);
    fields[EditVersStat].text = InsurantStatusText(status, language);
    fields[EditKVKTitel].text = Shown(data.Titel);
    fields[EditKVKVorname].text = Shown(data.Vorname);
    fields[EditKVKNameZus].text = Shown(data.Zusatz);
    fields[EditKVKName].text = Shown(data.Name);
    fields[EditKVKGebDat].text = KVKDate(data.Geburtsdatum);
    fields[EditKVKAdresse].text = Shown(data.Strasse);
    fields[EditKVKPLZ].text = Shown(data.PLZ);
    fields[EditKVKOrt].text = Shown(data.Ort);
    fields[EditKVKLand].text = Shown(data.Land);
    return fields;
}

} // namespace orvena
