#pragma once

#include "decode/bounded_text.h"
#include "decode/date_time.h"

namespace orvena {

// The decoded KVK: the card's 17 fields with their capacities (Windows-1252
// text) and the time of the read. Records compare it as a whole, read time
// included.
struct TKVKData {
    BoundedText<28> Kassenname;
    BoundedText<7> Kassennummer;
    BoundedText<5> VKNummer;
    BoundedText<12> Versichertenummer;
    BoundedText<4> Status;
    BoundedText<1> Statusergaenzung;
    BoundedText<15> Titel;
    BoundedText<28> Vorname;
    BoundedText<15> Zusatz;
    BoundedText<28> Name;
    TDateTime Geburtsdatum = 0;
    BoundedText<28> Strasse;
    BoundedText<3> Land;
    BoundedText<7> PLZ;
    BoundedText<22> Ort;
    TDateTime GueltigBis = 0;
    BoundedText<8> Checksumme;
    TDateTime ReadDate = 0;

    friend bool operator==(const TKVKData&, const TKVKData&) = default;
};

} // namespace orvena
