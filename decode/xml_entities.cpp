#include "decode/xml_entities.h"

#include "decode/xml.h"

#include <array>
#include <cstddef>

namespace orvena {

namespace {

constexpr std::array<TXmlEntity, 68> kEntities{{
    {"&amp;", '\x26'},    {"&lt;", '\x3C'},     {"&gt;", '\x3E'},     {"&quot;", '\x22'},
    {"&euro;", '\x80'},   {"&Agrave;", '\xC0'}, {"&Aacute;", '\xC1'}, {"&Acirc;", '\xC2'},
    {"&Atilde;", '\xC3'}, {"&Auml;", '\xC4'},   {"&Aring;", '\xC5'},  {"&AElig;", '\xC6'},
    {"&Ccedil;", '\xC7'}, {"&Egrave;", '\xC8'}, {"&Eacute;", '\xC9'}, {"&Ecirc;", '\xCA'},
    {"&Euml;", '\xCB'},   {"&Igrave;", '\xCC'}, {"&Iacute;", '\xCD'}, {"&Icirc;", '\xCE'},
    {"&Iuml;", '\xCF'},   {"&ETH;", '\xD0'},    {"&Ntilde;", '\xD1'}, {"&Ograve;", '\xD2'},
    {"&Oacute;", '\xD3'}, {"&Ocirc;", '\xD4'},  {"&Otilde;", '\xD5'}, {"&Ouml;", '\xD6'},
    {"&times;", '\xD7'},  {"&Oslash;", '\xD8'}, {"&Ugrave;", '\xD9'}, {"&Uacute;", '\xDA'},
    {"&Ucirc;", '\xDB'},  {"&Uuml;", '\xDC'},   {"&Yacute;", '\xDD'}, {"&THORN;", '\xDE'},
    {"&szlig;", '\xDF'},  {"&agrave;", '\xE0'}, {"&aacute;", '\xE1'}, {"&acirc;", '\xE2'},
    {"&atilde;", '\xE3'}, {"&auml;", '\xE4'},   {"&aring;", '\xE5'},  {"&aelig;", '\xE6'},
    {"&ccedil;", '\xE7'}, {"&egrave;", '\xE8'}, {"&eacute;", '\xE9'}, {"&ecirc;", '\xEA'},
    {"&euml;", '\xEB'},   {"&igrave;", '\xEC'}, {"&iacute;", '\xED'}, {"&icirc;", '\xEE'},
    {"&iuml;", '\xEF'},   {"&eth;", '\xF0'},    {"&ntilde;", '\xF1'}, {"&ograve;", '\xF2'},
    {"&oacute;", '\xF3'}, {"&ocirc;", '\xF4'},  {"&otilde;", '\xF5'}, {"&ouml;", '\xF6'},
    {"&oslash;", '\xF8'}, {"&ugrave;", '\xF9'}, {"&uacute;", '\xFA'}, {"&ucirc;", '\xFB'},
    {"&uuml;", '\xFC'},   {"&yacute;", '\xFD'}, {"&thorn;", '\xFE'},  {"&yuml;", '\xFF'},
}};

constexpr std::string_view kAmpersand = "&amp;";
constexpr std::string_view kAmpersandTail = "amp;";
constexpr std::size_t kLongestName = 8;

// The table is applied entry by entry, each entry replacing its first
// occurrence again and again until none is left. Every name is '&', letters,
// ';', so two occurrences never overlap and a replacement byte can only start
// a new occurrence when it is itself '&'. Hence "&amp;" must collapse chains
// such as "&amp;amp;amp;" to one '&' (and may thereby form a later entry's
// name), while every later entry leaves all other occurrences untouched and
// creates none, so they can all be replaced in one left-to-right pass.
std::string CollapseEscapedAmpersands(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t ampersand = text.find(kAmpersand, position);
        if (ampersand == std::string_view::npos)
            break;
        result.append(text.substr(position, ampersand - position));
        result += '&';
        position = ampersand + kAmpersand.size();
        while (text.substr(position, kAmpersandTail.size()) == kAmpersandTail)
            position += kAmpersandTail.size();
    }
    result.append(text.substr(position));
    return result;
}

// The entry whose name starts at the beginning of text, "&amp;" excluded.
const TXmlEntity* EntityAtFront(std::string_view text) {
    std::size_t semicolon = text.substr(0, kLongestName).find(';');
    if (semicolon == std::string_view::npos)
        return nullptr;
    std::string_view name = text.substr(0, semicolon + 1);
    for (std::size_t index = 1; index < kEntities.size(); ++index) {
        if (kEntities[index].Name == name)
            return &kEntities[index];
    }
    return nullptr;
}

std::string ReplaceNamedEntities(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    std::size_t position = 0;
    while (position < text.size()) {
        std::size_t ampersand = text.find('&', position);
        if (ampersand == std::string_view::npos)
            break;
        result.append(text.substr(position, ampersand - position));
        if (const TXmlEntity* entity = EntityAtFront(text.substr(ampersand))) {
            result += entity->Byte;
            position = ampersand + entity->Name.size();
        } else {
            result += '&';
            position = ampersand + 1;
        }
    }
    result.append(text.substr(position));
    return result;
}

} // namespace

std::span<const TXmlEntity> XmlEntityTable() {
    return kEntities;
}

std::string DecodeEntities(std::string_view text) {
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    return ReplaceNamedEntities(CollapseEscapedAmpersands(text));
}

} // namespace orvena
