#pragma once

#include "decode/date_time.h"
#include "records/patient.h"
#include "ui/catalogue/text_id.h"
#include "ui/listview/list_view.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// The main window's patient list: its seven columns and the texts of a
// record's row. Texts are the record's bytes (Windows-1252 for a KVK,
// ISO-8859-15 for an eGK); CellStyle tells the widget which.

struct TPatientColumn {
    TextId Caption;
    int Width; // default, used when no stored width is restored
};

inline constexpr int kPatientColumnCount = 7;
inline constexpr std::array<TPatientColumn, kPatientColumnCount> kPatientColumns{{
    {TextId::lblLastName, 160},
    {TextId::lblFirstName, 140},
    {TextId::lblBirthDate, 90},
    {TextId::lblInsurance, 180},
    {TextId::colCard, 90},
    {TextId::colReadOn, 130},
    {TextId::lblValidUntil, 82},
}};
inline constexpr int kReadDateColumn = 5;
inline constexpr int kValidUntilColumn = 6;
// The colour of a validity date that has passed.
inline constexpr int kExpiredColor = 255;

// "yyyy-mm-dd", so that the text order is the date order; empty for 0 and
// earlier.
std::string FormatListDate(TDateTime value);
// "yyyy-mm-dd" when the time is 00:00:00 (mobile-terminal reads carry no
// time), else "yyyy-mm-dd - hh:nn:ss"; empty for 0 and earlier.
std::string FormatListReadDate(TDateTime value);
// Vorsatzwort, a blank unless it ends with an apostrophe, Nachname; trimmed.
std::string JoinNamePrefix(std::string_view vorsatzwort, std::string_view nachname);

struct TPatientRowTexts {
    std::string Caption;               // column 0
    std::vector<std::string> SubItems; // columns 1 to 6
};

// The row of a KVK or eGK record; a record of another class gets only its
// read date.
TPatientRowTexts RowTexts(const TPatient& record);

// The date behind column 6: Gültig bis (KVK) or Versichert bis (eGK).
TDateTime ValidUntil(const TPatient& record);

// Column 6 red when its date lies before the day of `now`; the encoding of
// the record's texts.
TCellStyle PatientCellStyle(const TPatient& record, int column, TDateTime now);

// Creates the seven sections with the catalogue captions of the current
// language and their default widths, binds the cell style (red dates
// against `clock`, which must outlive the list) and sorts by read date
// ascending.
void SetupPatientColumns(TPLXListView& view, const Clock& clock);

// Appends the record's row with its texts, unsorted (Resort is the caller's).
TListViewItem* AddPatientRow(TPLXListView& view, TPatient& record);

} // namespace orvena
