#pragma once

#include "decode/byte_string.h"
#include "decode/date_time.h"
#include "decode/egk_types.h"

#include <string>
#include <string_view>

namespace orvena {

// The three readers below take one document text each and hold its values as
// the document's bytes (entities replaced, nothing else converted). Each
// document is recognised as the newer nested or the older flat schema
// generation by one key element; only that generation's paths are read then.
// `Parse` empties every field first and returns true even for a text that is
// no document (a card without protected data delivers two status bytes), in
// which case the fields stay empty.

// Personal data document; fields in the order of the path table.
class TPDData {
public:
    bool Parse(ByteView text);

    std::string Titel, Vorname, Nachname, Vorsatzwort, Namenszusatz, Geschlecht, Geburtsdatum,
        Versicherten_ID;
    std::string Land1, PLZ1, Ort1, Strasse1, Hausnr1, Anschriftenzusatz1, Postfach1;
    std::string Land2, PLZ2, Ort2, Strasse2, Hausnr2, Anschriftenzusatz2, Postfach2;
};

// General insurance data document.
class TVDData {
public:
    bool Parse(ByteView text);

    std::string KostentraegerName, AbrechnenderKostentraegerName, KostentraegerKennung,
        AbrechnenderKostentraegerKennung, WOP, VersichertAb, VersichertBis,
        Kostenerstattung_ambulant, Kostenerstattung_stationaer, Versichertenart, Rechtskreis,
        Versichertenstatus_RSA, Kostentraegerland, PKV_Beihilfe, PKV_Verbandstarif,
        PKV_Stationaere_Wahlleistung_Unterkunft, PKV_Stationaere_Wahlleistung_aerztliche_Behandlung,
        PKV_Prozentsatz_Wahlleistung_Unterkunft, PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung,
        PKV_Hoechstsatz_Wahlleistung_Unterkunft, PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung,
        PKV_Teilnahme_ClinicCard_Verfahren;
};

// Protected insurance data document (one schema for both generations).
class TGVDData {
public:
    bool Parse(ByteView text);

    std::string Besondere_Personengruppe, DMP, Zuzahlungsstatus, Gueltig_bis;
};

// Fills `data` from the three documents (PD, VD, GVD in that order): texts
// cut to their field capacity, dates converted, code bytes derived, and
// `Prot.Vorhanden` set whatever the protected data text holds. False, and
// nothing filled, when the personal data text is empty. The caller clears
// `data` first.
bool DecodeEGKDocuments(ByteView pdText, ByteView vdText, ByteView gvdText, TEGKData& data);

// The documents' date rule: yyyymmdd for any year from 1901 on, otherwise
// ddmmyyyy; 0 when the text is empty or the date does not exist.
TDateTime EGKTextToDate(std::string_view text);

} // namespace orvena
