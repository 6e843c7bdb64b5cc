/*
 * Declares the typed record that DecodeEGKDocuments builds from the personal, insurance and
 * protected documents. Names, addresses and identifiers are bounded texts, and dates are TDateTime
 * values. Each coded element keeps both the document's text and a derived code byte. The defaulted
 * equality operators compare every member, including the nested protected part.
 */
#pragma once

#include "decode/bounded_text.h"
#include "decode/date_time.h"

#include <cstdint>
#include <string>

namespace orvena {

using EGKText = BoundedText<90>;
using EGKRate = BoundedText<10>;

// The protected insurance data of an eGK.
struct TProtEGKData {
    std::uint8_t BesonderePersonengruppeCode = 0;
    std::uint8_t DMPCode = 0;
    bool Zuzahlungsbefreit = false;
    // 0 is the default, the same value EGKTextToDate gives for an empty or impossible date.
    TDateTime ZuzahlungGueltigBis = 0;
    bool Vorhanden = false;
    std::string BesonderePersonengruppe;
    std::string DMP;
    std::string Zuzahlungsstatus;

    friend bool operator==(const TProtEGKData&, const TProtEGKData&) = default;
};

// The typed data of an eGK, filled from its three documents. Texts are the
// documents' bytes (ISO-8859-15) as they stand.
struct TEGKData {
    EGKText Titel;
    TDateTime Geburtsdatum = 0;
    std::int32_t Geschlecht = 0; // 1 male, 2 female, 0 other
    EGKText KostentraegerName;
    EGKText Vorsatzwort;
    EGKText Nachname;
    EGKText AbrechnenderKostentraegerName;
    EGKText Namenszusatz;
    EGKText Vorname;
    EGKText PLZ1, Ort1, Strasse1, Hausnr1, Anschriftenzusatz1, Postfach1;
    EGKText PLZ2, Ort2, Strasse2, Hausnr2, Anschriftenzusatz2, Postfach2;
    EGKText KostentraegerKennung;
    EGKText Versicherten_ID;
    EGKText AbrechnenderKostentraegerKennung;
    EGKText WOP;
    TDateTime VersichertAb = 0;
    TDateTime VersichertBis = 0;
    // The rates use the shorter EGKRate bound, not EGKText.
    EGKRate PKV_Prozentsatz_Wahlleistung_Unterkunft;
    EGKRate PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung;
    EGKRate PKV_Hoechstsatz_Wahlleistung_Unterkunft;
    EGKRate PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung;
    EGKText Land1;
    EGKText Land2;
    EGKText Kostentraegerland;
    // Each code byte belongs with a string member further down, e.g. KostenerstattungAmbulantCode
    // with Kostenerstattung_ambulant, and both are filled from the same document element.
    std::uint8_t KostenerstattungAmbulantCode = 0;
    std::uint8_t KostenerstattungStationaerCode = 0;
    std::uint8_t VersichertenartCode = 0;
    std::uint8_t RechtskreisCode = 0;
    std::uint8_t VersichertenstatusRSACode = 0;
    std::uint8_t BeihilfeCode = 0;
    std::uint8_t VerbandstarifCode = 0;
    std::uint8_t WahlleistungUnterkunftCode = 0;
    std::uint8_t WahlleistungAerztlichCode = 0;
    std::uint8_t ClinicCardCode = 0;
    std::string Kostenerstattung_ambulant;
    std::string Kostenerstattung_stationaer;
    std::string Versichertenart;
    std::string Rechtskreis;
    std::string Versichertenstatus_RSA;
    std::string PKV_Beihilfe;
    std::string PKV_Verbandstarif;
    std::string PKV_Stationaere_Wahlleistung_Unterkunft;
    std::string PKV_Stationaere_Wahlleistung_aerztliche_Behandlung;
    std::string PKV_Teilnahme_ClinicCard_Verfahren;
    // Compared member by member as part of TEGKData's defaulted operator==.
    TProtEGKData Prot;
    TDateTime ReadDate = 0; // when the card was read

    friend bool operator==(const TEGKData&, const TEGKData&) = default;
};

} // namespace orvena
