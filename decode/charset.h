#pragma once

#include <string>
#include <string_view>

namespace orvena {

// The program's texts are single-byte: Windows-1252 for catalogue texts and
// file names, ISO-8859-15 for the eGK documents. These turn them into UTF-8
// for display, standard output and Linux file names.
std::string Windows1252ToUtf8(std::string_view text);
std::string Latin9ToUtf8(std::string_view text);

// The reverse of Windows1252ToUtf8 for names read back from the folder. Gives
// false when the text is not valid UTF-8 or holds a character that
// Windows-1252 cannot represent; `out` is then unspecified.
bool Utf8ToWindows1252(std::string_view text, std::string& out);

// For names from outside (folders, reader names) that go into Windows-1252
// messages: the Windows-1252 form, with "?" for every character it cannot
// hold; text that is not UTF-8 at all is taken as Windows-1252 already.
std::string Utf8ToWindows1252Lossy(std::string_view text);

} // namespace orvena
