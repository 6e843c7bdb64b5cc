/*
 * Turns KVK and eGK records into the list's seven column texts, formats dates so that their text
 * order is their date order, and chooses each cell's colour and encoding. SetupPatientColumns adds
 * the sections, binds PatientCellStyle through OnGetCellStyle and starts the read-date sort.
 * AddPatientRow then appends rows unsorted, and the caller runs Resort. Every function detects the
 * record kind anew with dynamic_cast.
 */
#include "ui/listview/patient_columns.h"

#include "decode/text.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "ui/catalogue/catalogue.h"

#include <cmath>
#include <cstdio>

namespace orvena {

// The negated test also rejects NaN, not only 0 and negative values.
std::string FormatListDate(TDateTime value) {
    if (!(value > 0))
        return {};
    const DateParts d = DecodeDate(value);
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string FormatListReadDate(TDateTime value) {
    if (!(value > 0))
        return {};
    DateParts d;
    TimeParts t;
    DecodeDateTime(value, d, t);
    char text[32];
    // Only a time of exactly 00:00:00 selects the short form, so a read made at midnight also
    // shows no time.
    if (t.hour == 0 && t.minute == 0 && t.second == 0)
        std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    else
        std::snprintf(text, sizeof text, "%04d-%02d-%02d - %02d:%02d:%02d", d.year, d.month, d.day,
                      t.hour, t.minute, t.second);
    return text;
}

std::string JoinNamePrefix(std::string_view vorsatzwort, std::string_view nachname) {
    // Only the ASCII apostrophe: the eGK texts are ISO-8859-15, which has no
    // typographic apostrophe (its byte 0x92 is a control code).
    const std::string_view prefix = TrimView(vorsatzwort);
    // "von" and "Berg" give "von Berg", and "d'" and "Arc" give "d'Arc". An empty prefix gives "
    // Berg", which the final Trim turns into "Berg".
    std::string name(prefix);
    if (!prefix.ends_with('\''))
        name += ' ';
    name += TrimView(nachname);
    return Trim(name);
}

TPatientRowTexts RowTexts(const TPatient& record) {
    TPatientRowTexts row;
    // Sizing first gives a record of another class six empty texts, plus the read date and an
    // empty validity date, since ValidUntil returns 0 for it.
    row.SubItems.resize(kPatientColumnCount - 1);
    std::vector<std::string>& sub = row.SubItems;
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(&record)) {
        const TKVKData& d = kvk->Data();
        row.Caption = d.Name.str();
        sub[0] = d.Vorname.str();
        sub[1] = FormatListDate(d.Geburtsdatum);
        sub[2] = d.Kassenname.str();
        sub[3] = "KVK";
    } else if (const auto* egk = dynamic_cast<const TEGKPatient*>(&record)) {
        const TEGKData& d = egk->Data();
        row.Caption = JoinNamePrefix(d.Vorsatzwort, d.Nachname);
        sub[0] = d.Vorname.str();
        sub[1] = FormatListDate(d.Geburtsdatum);
        // Shows the billing insurer's name when it is not blank, otherwise KostentraegerName.
        sub[2] = TrimView(d.AbrechnenderKostentraegerName).empty()
                     ? d.KostentraegerName.str()
                     : d.AbrechnenderKostentraegerName.str();
        sub[3] = "EGK";
    }
    // The minus 1 is needed because SubItems[k] holds column k + 1, so the read date goes into
    // entry 4.
    sub[kReadDateColumn - 1] = FormatListReadDate(record.GetReadDate());
    sub[kValidUntilColumn - 1] = FormatListDate(ValidUntil(record));
    return row;
}

TDateTime ValidUntil(const TPatient& record) {
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(&record))
        return kvk->Data().GueltigBis;
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(&record))
        return egk->Data().VersichertBis;
    return 0;
}

TCellStyle PatientCellStyle(const TPatient& record, int column, TDateTime now) {
    TCellStyle style;
    if (dynamic_cast<const TEGKPatient*>(&record) != nullptr)
        style.Charset = TTextCharset::Latin9;
    if (column == kValidUntilColumn) {
        // Only a date the column shows can be overdue; whole days count.
        const TDateTime validUntil = ValidUntil(record);
        // Only whole days count: validUntil 45000.9 against now 45001.1 compares 45000 < 45001 and
        // turns red, while any time on the same day does not.
        if (validUntil > 0 && std::trunc(validUntil) < std::trunc(now))
            style.Color = kExpiredColor;
    }
    return style;
}

void SetupPatientColumns(TPLXListView& view, const Clock& clock) {
    for (const TPatientColumn& column : kPatientColumns)
        view.AddSection(Text(column.Caption), column.Width);
    // The lambda holds the clock by reference and reads Now() for each cell. Rows without a record
    // keep the defaults.
    view.OnGetCellStyle = [&clock](const TListViewItem& item, int column, TCellStyle& style) {
        if (item.Data() != nullptr)
            style = PatientCellStyle(*item.Data(), column, clock.Now());
    };
    // Every section starts at soNone, so this click makes the read-date column soUp (ascending).
    view.SetSortSection(kReadDateColumn);
}

TListViewItem* AddPatientRow(TPLXListView& view, TPatient& record) {
    // The texts are built before the row exists and then moved in, and the row is left unsorted.
    TPatientRowTexts texts = RowTexts(record);
    TListViewItem* item = view.AddItem(&record);
    item->Caption = std::move(texts.Caption);
    item->SubItems = std::move(texts.SubItems);
    return item;
}

} // namespace orvena
