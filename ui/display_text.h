#pragma once

#include <QString>
#include <string_view>

namespace orvena::ui {

// Texts reach the screen only through these: catalogue texts and record
// fields are Windows-1252, eGK document values ISO-8859-15.
QString FromWindows1252(std::string_view text);
QString FromLatin9(std::string_view text);

} // namespace orvena::ui
