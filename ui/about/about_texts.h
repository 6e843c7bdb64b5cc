#pragma once

// The About dialog's texts that are not plain catalogue entries: the version
// line and this program's own choices (addresses, rights notice, devices).

#include "app/startup/version_text.h"

#include <QString>
#include <string>

namespace orvena::ui {

// `number` in decimal, zero-filled to at least `width` digits.
std::string PadNumber(int number, int width);

// abtVersion " " major "." minor " (" abtBuild " " major "." minor(2) "."
// release(2) "." build(4) ")": 1.2.3.45 gives "Version 1.2 (Build
// 1.02.03.0045)". Windows-1252, in the current language.
std::string AboutVersionLine(const TVersionNumbers& version);

// The maker's web site and the program's updates page, in the current
// language; the web site matches the text of abtWebLink.
QString WebSiteAddress();
QString UpdatesAddress();

// The maker's rights notice, a blank and abtRightsReserved.
QString RightsLine();

// The maker's card readers the program supports.
QString DevicesList();

} // namespace orvena::ui
