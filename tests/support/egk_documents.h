/*
 * Builds eGK test inputs and checks decoded output. ReadFixture loads files from the egk folder
 * under ORVENA_TEST_DATA. Nest writes nested child elements from a slash path, and the Newer,
 * Older and Protected builders wrap such children in a complete document behind the shared
 * declaration. Decode runs the three documents through DecodeEGKDocuments, and Describe turns the
 * resulting TEGKData into one string of lines that a test compares whole. Failures are reported
 * through non-fatal EXPECTs, so the test keeps running and receives an empty or zero value
 * instead.
 */
#pragma once

// Helpers for tests that use eGK documents: the fixture files of
// tests/data/egk, small documents of either generation built around chosen
// elements, and a readable listing of a decoded record.

#include "decode/charset.h"
#include "decode/date_time.h"
#include "decode/egk_data.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvena::egk_test {

// Every built document starts with this declaration, and its ISO-8859-15 encoding is the one
// Describe converts back from when it prints texts.
inline const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

inline std::string ReadFixture(const std::string& name) {
    // Binary mode passes the fixture bytes to the decoder unchanged, line endings included.
    std::ifstream file(std::string(ORVENA_TEST_DATA) + "/egk/" + name, std::ios::binary);
    // A missing file fails the test without stopping it; the failed stream yields nothing, so the
    // caller gets an empty string.
    EXPECT_TRUE(file.good()) << name;
    std::ostringstream content;
    content << file.rdbuf();
    return content.str();
}

inline TDateTime Date(int year, int month, int day) {
    TDateTime value = 0;
    // An invalid date fails the test and returns 0, which is also the value Describe treats as
    // unset and leaves out.
    EXPECT_TRUE(TryEncodeDate(year, month, day, value));
    return value;
}

// "A/B/C" with value v gives <A><B><C>v</C></B></A>.
inline std::string Nest(std::string_view path, std::string_view value) {
    // Collects the element names in order, for example "A/B/C" gives A, B, C.
    std::vector<std::string_view> names;
    // Each pass cuts the name before the first slash and drops that name together with its slash
    // from the view.
    for (std::size_t slash; (slash = path.find('/')) != std::string_view::npos;) {
        names.push_back(path.substr(0, slash));
        path.remove_prefix(slash + 1);
    }
    // The last name is added after the loop because no slash follows it; an empty path gives a
    // single empty name, so the result is "<>v</>".
    names.push_back(path);
    std::string xml;
    for (std::string_view name : names)
        xml.append("<").append(name).append(">");
    xml.append(value);
    // Closing tags are written in reverse order so that the innermost element closes first.
    for (auto name = names.rbegin(); name != names.rend(); ++name)
        xml.append("</").append(*name).append(">");
    return xml;
}

// Newer-generation documents around the given elements, with the key element
// that marks the generation.
inline std::string NewerPersonalData(std::string_view versicherterChildren) {
    // The caller's children go inside Versicherter, after a fixed Versicherten_ID. The older
    // builder uses a different ID, so a Describe listing shows which generation was decoded.
    return kDeclaration + "<UC_PersoenlicheVersichertendatenXML><Versicherter>" +
           "<Versicherten_ID>X110000001</Versicherten_ID>" + std::string(versicherterChildren) +
           "</Versicherter></UC_PersoenlicheVersichertendatenXML>";
}

inline std::string NewerInsuranceData(std::string_view versicherterChildren) {
    // The payer identifier sits in Kostentraeger inside Versicherungsschutz under Versicherter.
    // The older builder places it directly in Versicherungsschutz at root level instead.
    return kDeclaration + "<UC_allgemeineVersicherungsdatenXML><Versicherter>" +
           "<Versicherungsschutz><Kostentraeger><Kostentraegerkennung>101234567" +
           "</Kostentraegerkennung></Kostentraeger></Versicherungsschutz>" +
           std::string(versicherterChildren) +
           "</Versicherter></UC_allgemeineVersicherungsdatenXML>";
}

// The children go directly under the root, beside the Versicherten_ID, with no Versicherter
// element around them.
inline std::string OlderPersonalData(std::string_view rootChildren) {
    return kDeclaration + "<UC_PersoenlicheVersichertendatenXML>" +
           "<Versicherten_ID>X110000002</Versicherten_ID>" + std::string(rootChildren) +
           "</UC_PersoenlicheVersichertendatenXML>";
}

inline std::string OlderInsuranceData(std::string_view rootChildren) {
    return kDeclaration + "<UC_allgemeineVersicherungsdatenXML>" +
           "<Versicherungsschutz><Kostentraegerkennung>101234567</Kostentraegerkennung>" +
           "</Versicherungsschutz>" + std::string(rootChildren) +
           "</UC_allgemeineVersicherungsdatenXML>";
}

// The root is written with a capital G, as newer cards have it.
inline std::string ProtectedData(std::string_view rootChildren) {
    // Adds no fixed elements, so the protected document holds only what the test passes in.
    return kDeclaration + "<UC_GeschuetzteVersichertendatenXML>" + std::string(rootChildren) +
           "</UC_GeschuetzteVersichertendatenXML>";
}

inline TEGKData Decode(const std::string& pd, const std::string& vd, const std::string& gvd) {
    TEGKData data;
    // A failed decode fails the test, but whatever the decoder left in data is still returned.
    EXPECT_TRUE(DecodeEGKDocuments(pd, vd, gvd, data));
    return data;
}

// Every field of the record that is not empty or 0, one "name=value" line
// each, texts turned from ISO-8859-15 into UTF-8. A field that should be empty
// but is not shows up as an extra line.
inline std::string Describe(const TEGKData& data) {
    // Lines follow the fixed order of the calls below, not the order in the documents, so an
    // expected string must list the fields in this order.
    std::ostringstream out;
    auto text = [&out](const char* name, std::string_view value) {
        // Empty texts print nothing, so an expected listing names only the fields a document
        // actually set.
        if (!value.empty())
            out << name << '=' << Latin9ToUtf8(value) << '\n';
    };
    auto date = [&out](const char* name, TDateTime value) {
        // Dates print only when nonzero, in the form FormatDate gives.
        if (value != 0)
            out << name << '=' << FormatDate(value) << '\n';
    };
    auto number = [&out](const char* name, int value) {
        // Codes print only when nonzero, so a code that is really 0 cannot be told apart from one
        // never set.
        if (value != 0)
            out << name << '=' << value << '\n';
    };
    text("Titel", data.Titel);
    date("Geburtsdatum", data.Geburtsdatum);
    number("Geschlecht", data.Geschlecht);
    text("KostentraegerName", data.KostentraegerName);
    text("Vorsatzwort", data.Vorsatzwort);
    text("Nachname", data.Nachname);
    text("AbrechnenderKostentraegerName", data.AbrechnenderKostentraegerName);
    text("Namenszusatz", data.Namenszusatz);
    text("Vorname", data.Vorname);
    text("PLZ1", data.PLZ1);
    text("Ort1", data.Ort1);
    text("Strasse1", data.Strasse1);
    text("Hausnr1", data.Hausnr1);
    text("Anschriftenzusatz1", data.Anschriftenzusatz1);
    text("Postfach1", data.Postfach1);
    text("PLZ2", data.PLZ2);
    text("Ort2", data.Ort2);
    text("Strasse2", data.Strasse2);
    text("Hausnr2", data.Hausnr2);
    text("Anschriftenzusatz2", data.Anschriftenzusatz2);
    text("Postfach2", data.Postfach2);
    text("KostentraegerKennung", data.KostentraegerKennung);
    text("Versicherten_ID", data.Versicherten_ID);
    text("AbrechnenderKostentraegerKennung", data.AbrechnenderKostentraegerKennung);
    text("WOP", data.WOP);
    date("VersichertAb", data.VersichertAb);
    date("VersichertBis", data.VersichertBis);
    text("PKV_Prozentsatz_Wahlleistung_Unterkunft", data.PKV_Prozentsatz_Wahlleistung_Unterkunft);
    text("PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung",
         data.PKV_Prozentsatz_Wahlleistung_aerztliche_Behandlung);
    text("PKV_Hoechstsatz_Wahlleistung_Unterkunft", data.PKV_Hoechstsatz_Wahlleistung_Unterkunft);
    text("PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung",
         data.PKV_Hoechstsatz_Wahlleistung_aerztliche_Behandlung);
    text("Land1", data.Land1);
    text("Land2", data.Land2);
    text("Kostentraegerland", data.Kostentraegerland);
    number("KostenerstattungAmbulantCode", data.KostenerstattungAmbulantCode);
    number("KostenerstattungStationaerCode", data.KostenerstattungStationaerCode);
    number("VersichertenartCode", data.VersichertenartCode);
    number("RechtskreisCode", data.RechtskreisCode);
    number("VersichertenstatusRSACode", data.VersichertenstatusRSACode);
    number("BeihilfeCode", data.BeihilfeCode);
    number("VerbandstarifCode", data.VerbandstarifCode);
    number("WahlleistungUnterkunftCode", data.WahlleistungUnterkunftCode);
    number("WahlleistungAerztlichCode", data.WahlleistungAerztlichCode);
    number("ClinicCardCode", data.ClinicCardCode);
    text("Kostenerstattung_ambulant", data.Kostenerstattung_ambulant);
    text("Kostenerstattung_stationaer", data.Kostenerstattung_stationaer);
    text("Versichertenart", data.Versichertenart);
    text("Rechtskreis", data.Rechtskreis);
    text("Versichertenstatus_RSA", data.Versichertenstatus_RSA);
    text("PKV_Beihilfe", data.PKV_Beihilfe);
    text("PKV_Verbandstarif", data.PKV_Verbandstarif);
    text("PKV_Stationaere_Wahlleistung_Unterkunft", data.PKV_Stationaere_Wahlleistung_Unterkunft);
    text("PKV_Stationaere_Wahlleistung_aerztliche_Behandlung",
         data.PKV_Stationaere_Wahlleistung_aerztliche_Behandlung);
    text("PKV_Teilnahme_ClinicCard_Verfahren", data.PKV_Teilnahme_ClinicCard_Verfahren);
    // Fields of the protected part carry a Prot. prefix so they stay distinct from fields with
    // similar names.
    number("Prot.BesonderePersonengruppeCode", data.Prot.BesonderePersonengruppeCode);
    number("Prot.DMPCode", data.Prot.DMPCode);
    number("Prot.Zuzahlungsbefreit", data.Prot.Zuzahlungsbefreit);
    date("Prot.ZuzahlungGueltigBis", data.Prot.ZuzahlungGueltigBis);
    number("Prot.Vorhanden", data.Prot.Vorhanden);
    text("Prot.BesonderePersonengruppe", data.Prot.BesonderePersonengruppe);
    text("Prot.DMP", data.Prot.DMP);
    text("Prot.Zuzahlungsstatus", data.Prot.Zuzahlungsstatus);
    // ReadDate is listed last, and a record without one adds no line.
    date("ReadDate", data.ReadDate);
    return out.str();
}

} // namespace orvena::egk_test
