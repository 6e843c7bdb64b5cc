/*
 * Converts single-byte encoded texts to QString by way of UTF-8 from the charset decoders.
 */
#include "ui/display_text.h"

#include "decode/charset.h"

namespace orvena::ui {

QString FromWindows1252(std::string_view text) {
    return QString::fromStdString(Windows1252ToUtf8(text));
}

QString FromLatin9(std::string_view text) {
    return QString::fromStdString(Latin9ToUtf8(text));
}

} // namespace orvena::ui
