// Input: one byte that picks the query path (a path of the card documents, or
// a path taken from the following bytes), then the document text.
#include "decode/xml.h"
#include "decode/xml_entities.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

// The card-document paths plus short edge cases: an index of 2, an index of 0, a bare name and a
// path of spaces around a slash.
constexpr std::array<std::string_view, 12> kPaths = {
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Versicherten_ID",
    "UC_PersoenlicheVersichertendatenXML/Versicherter/Person/Nachname",
    "UC_PersoenlicheVersichertendatenXML/Anschrift[2]/Ort",
    "UC_PersoenlicheVersichertendatenXML/Anschrift/Adresse/Strasse",
    "UC_allgemeineVersicherungsdatenXML/Versicherter/Versicherungsschutz/Kostentraeger/Name",
    "UC_allgemeineVersicherungsdatenXML/Versicherungsschutz/Begin",
    "UC_geschuetzteVersichertendatenXML/Zuzahlungsstatus/Status",
    "UC_geschuetzteVersichertendatenXML/DMP",
    "a/b[2]/c",
    "a",
    "a[0]",
    " / ",
};

// The replacement rule taken literally: quadratic, so only for short texts.
std::string DecodeEntitiesOneAtATime(std::string text) {
    for (const orvena::TXmlEntity& entity : orvena::XmlEntityTable()) {
        // The search restarts from the front after each replacement, so a byte that completes a
        // new entity name with its neighbours is replaced again, and the order of XmlEntityTable
        // decides the result.
        for (std::size_t at = text.find(entity.Name); at != std::string::npos;
             at = text.find(entity.Name))
            text.replace(at, entity.Name.size(), 1, entity.Byte);
    }
    return text;
}

} // namespace

// The selector byte below kPaths.size() picks a known path; any other byte takes its value modulo
// 64 as the length of a path cut from the input. For example, 200 gives 200 % 64 = 8 bytes, or
// fewer when the input is shorter.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    std::string_view input(reinterpret_cast<const char*>(data), size);
    unsigned char selector = static_cast<unsigned char>(input[0]);
    input.remove_prefix(1);
    std::string_view path;
    if (selector < kPaths.size()) {
        path = kPaths[selector];
    } else {
        std::size_t pathSize = selector % 64;
        path = input.substr(0, pathSize);
        // The prefix removed is path.size() and not pathSize, because substr stops at the end of a
        // shorter input.
        input.remove_prefix(path.size());
    }

    orvena::TXMLDocument document;
    bool loaded = document.LoadXml(input);
    // The chosen path is queried even when loading failed, so lookups also run over a partly built
    // document.
    std::string value = document.GetValue(path);
    if (loaded) {
        for (std::string_view knownPath : kPaths)
            value += document.GetValue(knownPath);
    }

    std::string decoded = orvena::DecodeEntities(input);
    // Decoding must never lengthen the text; only inputs up to 512 bytes are also compared against
    // the one-at-a-time reference.
    if (decoded.size() > input.size())
        __builtin_trap();
    if (input.size() <= 512 && decoded != DecodeEntitiesOneAtATime(std::string(input)))
        __builtin_trap();
    return 0;
}
