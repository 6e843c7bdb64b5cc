#include "decode/xml_tokenizer.h"

namespace orvena {

namespace {

std::string_view BareTagName(std::string_view tagText) {
    std::string_view name = TrimXmlBlanks(tagText);
    std::size_t end = 0;
    while (end < name.size() && !IsXmlBlank(name[end]))
        ++end;
    name = name.substr(0, end);
    std::size_t colon = name.find(':');
    if (colon != std::string_view::npos)
        name.remove_prefix(colon + 1);
    return name;
}

} // namespace

std::string_view TrimXmlBlanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsXmlBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && IsXmlBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

bool TXmlTokenizer::Next(TXmlToken& token) {
    while (Position < Text.size() && IsXmlBlank(Text[Position]))
        ++Position;
    // The remaining text is a suffix of a trimmed text, so it has no trailing
    // blanks and its length decides the cases below as it stands.
    std::size_t remaining = Text.size() - Position;
    if (remaining == 0) {
        token = {TXmlTokenKind::EndOfInput, {}};
        return true;
    }
    if (remaining == 1)
        return false;

    char first = Text[Position];
    if (first == '/' || first == '>')
        return false;
    if (first != '<') {
        std::size_t open = Text.find('<', Position);
        if (open == std::string_view::npos)
            return false;
        token = {TXmlTokenKind::Text, TrimXmlBlanks(Text.substr(Position, open - Position))};
        Position = open;
        return true;
    }

    bool isEndTag = Text[Position + 1] == '/';
    std::size_t nameStart = Position + (isEndTag ? 2 : 1);
    std::size_t close = Text.find('>', nameStart);
    if (close == std::string_view::npos)
        return false;
    token = {isEndTag ? TXmlTokenKind::EndTag : TXmlTokenKind::StartTag,
             BareTagName(Text.substr(nameStart, close - nameStart))};
    Position = close + 1;
    return true;
}

} // namespace orvena
