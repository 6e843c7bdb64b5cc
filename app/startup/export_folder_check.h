#pragma once

// The export folder as the program starts with it: the configured folder
// when it can be used, else the data folder in the documents folder.

#include <string>
#include <string_view>

namespace orvena {

// `documentsFolder` + "/Orvena_Data/" (the "/" only when missing).
std::string DataFolderIn(std::string_view documentsFolder);

struct TExportFolderChoice {
    std::string folder; // ends with "/"
    // The configured folder could not be used; the replacement lives in
    // memory only until the settings dialog is confirmed.
    bool usesDataFolder = false;
    // The folder exists now. False only when the data folder could not be
    // created either: the program still starts, the data manager's
    // SetFolder fails and the controller reports that.
    bool exists = false;
};

// An absolute configured folder is created with all missing parents and
// used when it then exists as a folder. A relative or empty one, one that
// cannot be created (or names a file), and one holding a NUL byte give the
// data folder, which is created the same way.
TExportFolderChoice ValidateExportFolder(std::string_view configured,
                                         std::string_view documentsFolder);

} // namespace orvena
