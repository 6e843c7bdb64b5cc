/*
 * Strips bytes 0x00 to 0x20 from both ends; a text made only of blanks becomes empty.
 */
#include "decode/xml_tokenizer.h"

namespace orvena {

std::string_view TrimXmlBlanks(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size() && IsXmlBlank(text[begin]))
        ++begin;
    std::size_t end = text.size();
    while (end > begin && IsXmlBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

} // namespace orvena
