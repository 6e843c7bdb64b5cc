/*
 * Finds where a document's elements begin: it requires a leading declaration and returns the
 * trimmed text after the first '>'.
 */
#include "decode/xml_parse.h"

namespace orvena {

bool XmlDocumentBody(ByteView text, std::string_view& body) {
    constexpr std::string_view kDeclaration = "<?xml ";
    const std::string_view trimmed = TrimXmlBlanks(text);
    if (trimmed.size() < kDeclaration.size())
        return false;
    // Blanks become a space and upper case becomes lower, so "<?XML\t" also matches "<?xml ".
    for (std::size_t index = 0; index < kDeclaration.size(); ++index) {
        char byte = trimmed[index];
        if (IsXmlBlank(byte))
            byte = ' ';
        else if (byte >= 'A' && byte <= 'Z')
            byte = static_cast<char>(byte - 'A' + 'a');
        if (byte != kDeclaration[index])
            return false;
    }
    const std::size_t declarationEnd = trimmed.find('>');
    if (declarationEnd == std::string_view::npos)
        return false;
    body = TrimXmlBlanks(trimmed.substr(declarationEnd + 1));
    return true;
}

} // namespace orvena
