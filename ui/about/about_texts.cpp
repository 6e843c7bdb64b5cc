/*
 * Builds the About dialog's texts that are not taken straight from the catalogue: the version line
 * in Windows-1252, the language-dependent web addresses and the fixed rights and devices texts.
 * German() picks the German addresses when that is the current language and the English ones for
 * any other.
 */
#include "ui/about/about_texts.h"

#include "ui/catalogue/catalogue.h"
#include "ui/display_text.h"

namespace orvena::ui {
namespace {

bool German() {
    return CurrentLanguage() == Language::German;
}

} // namespace

// Negative numbers and numbers already wide enough stay unpadded: PadNumber(7, 2) gives "07",
// PadNumber(-5, 3) gives "-5", PadNumber(12345, 4) gives "12345".
std::string PadNumber(int number, int width) {
    std::string digits = std::to_string(number);
    if (number >= 0 && static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    return digits;
}

std::string AboutVersionLine(const TVersionNumbers& version) {
    const std::string major = std::to_string(version.majorVersion);
    std::string line(Text(TextId::abtVersion));
    // Minor appears twice, unpadded here and padded to two digits in the build part; major is the
    // same in both.
    line += " " + major + "." + std::to_string(version.minorVersion) + " (";
    line += Text(TextId::abtBuild);
    line += " " + major + "." + PadNumber(version.minorVersion, 2) + "." +
            PadNumber(version.release, 2) + "." + PadNumber(version.build, 4) + ")";
    return line;
}

QString WebSiteAddress() {
    return German() ? QStringLiteral("https://www.quentra.example/de/")
                    : QStringLiteral("https://www.quentra.example/en/");
}

QString UpdatesAddress() {
    return German() ? QStringLiteral("https://www.quentra.example/de/orvena/updates/")
                    : QStringLiteral("https://www.quentra.example/en/orvena/updates/");
}

QString RightsLine() {
    return QStringLiteral("\u00A9 2025 Quentra GmbH. ") +
           FromWindows1252(Text(TextId::abtRightsReserved));
}

QString DevicesList() {
    return QStringLiteral("Navira500, KARTEX 20, CardDesk 10 USB, CardDesk 30 Plus");
}

} // namespace orvena::ui
