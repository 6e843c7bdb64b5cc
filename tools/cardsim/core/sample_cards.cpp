/*
 * Provides fixed test content for the simulators. It gives three compact eGK XML documents in
 * ISO-8859-15 that share one declaration, with the protected one optional. It also gives a list of
 * KVK elements in a set order for BuildKVKTemplate. Each call builds the same values and reads
 * nothing from outside.
 */
#include "tools/cardsim/core/sample_cards.h"

namespace orvena::cardsim {
namespace {

// Prepended to every document; the encoding it names matches the single-byte umlauts used in the
// texts.
constexpr char kDeclaration[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-15\" standalone=\"yes\"?>";

} // namespace

EGKDocuments SampleEGKDocuments(bool withProtectedData) {
    EGKDocuments documents;
    // The literals are split right after \xFC and \xDF because a hex escape would otherwise take
    // in the following d or e, both hex digits.
    documents.personalData =
        ByteString(kDeclaration) +
        "<pd:UC_PersoenlicheVersichertendatenXML CDM_VERSION=\"5.2.0\" "
        "xmlns:pd=\"urn:orvena:sample:pd\"><pd:Versicherter>"
        "<pd:Versicherten_ID>A123456780</pd:Versicherten_ID><pd:Person>"
        "<pd:Geburtsdatum>19650412</pd:Geburtsdatum><pd:Vorname>Erika</pd:Vorname>"
        "<pd:Nachname>M\xFCller-L\xFC"
        "denscheid</pd:Nachname><pd:Geschlecht>W</pd:Geschlecht><pd:Titel>Dr.</pd:Titel>"
        "<pd:StrassenAdresse><pd:Postleitzahl>12345</pd:Postleitzahl>"
        "<pd:Ort>Musterstadt</pd:Ort><pd:Land><pd:Wohnsitzlaendercode>D</pd:Wohnsitzlaendercode>"
        "</pd:Land><pd:Strasse>Hauptstra\xDF"
        "e</pd:Strasse><pd:Hausnummer>1</pd:Hausnummer></pd:StrassenAdresse>"
        "</pd:Person></pd:Versicherter></pd:UC_PersoenlicheVersichertendatenXML>";
    documents.insuranceData =
        ByteString(kDeclaration) +
        "<vd:UC_allgemeineVersicherungsdatenXML CDM_VERSION=\"5.2.0\" "
        "xmlns:vd=\"urn:orvena:sample:vd\"><vd:Versicherter><vd:Versicherungsschutz>"
        "<vd:Beginn>20150101</vd:Beginn><vd:Kostentraeger>"
        "<vd:Kostentraegerkennung>101234567</vd:Kostentraegerkennung>"
        "<vd:Kostentraegerlaendercode>D</vd:Kostentraegerlaendercode>"
        "<vd:Name>Testkasse Nord</vd:Name></vd:Kostentraeger></vd:Versicherungsschutz>"
        "<vd:Zusatzinfos><vd:ZusatzinfosGKV><vd:Versichertenart>1</vd:Versichertenart>"
        "<vd:Zusatzinfos_Abrechnung_GKV><vd:WOP>38</vd:WOP></vd:Zusatzinfos_Abrechnung_GKV>"
        "</vd:ZusatzinfosGKV></vd:Zusatzinfos></vd:Versicherter>"
        "</vd:UC_allgemeineVersicherungsdatenXML>";
    // Without it the card has no GVD, and EF.VD's GVD offsets become FF FF FF FF.
    if (withProtectedData)
        documents.protectedData =
            ByteString(kDeclaration) +
            "<gvd:UC_geschuetzteVersichertendatenXML CDM_VERSION=\"5.2.0\" "
            "xmlns:gvd=\"urn:orvena:sample:gvd\"><gvd:Zuzahlungsstatus><gvd:Status>1</gvd:Status>"
            "<gvd:Gueltig_bis>20241231</gvd:Gueltig_bis></gvd:Zuzahlungsstatus>"
            "<gvd:Besondere_Personengruppe>00</gvd:Besondere_Personengruppe>"
            "<gvd:DMP>00</gvd:DMP></gvd:UC_geschuetzteVersichertendatenXML>";
    return documents;
}

std::vector<KVKElement> SampleKVKElements() {
    // Elements are written in this order, not sorted by tag, so 0x8F and 0x90 sit among the
    // others. Values are DIN 66003 text, so characters such as } and ~ stand for that code's
    // characters, not ASCII punctuation.
    return {
        {0x80, "TESTKASSE NORD"},
        {0x81, "1234567"},
        {0x8F, "12345"},
        {0x82, "123456789012"},
        {0x83, "1000"},
        {0x90, "1"},
        {0x84, "Dr."},
        {0x85, "Erika"},
        {0x87, "M}ller-L}denscheid"},
        {0x88, "12041965"},
        {0x89, "Hauptstra~e 1"},
        {0x8B, "12345"},
        {0x8C, "Musterstadt"},
        {0x8D, "1229"},
    };
}

} // namespace orvena::cardsim
