#pragma once

// The user's documents folder, which holds the data folder.

#include "app/startup/export_folder_check.h"

#include <string>
#include <string_view>

namespace orvena {

// The XDG documents folder, else the home folder; as a file-system path.
std::string PersonalDocumentsFolder();

// ValidateExportFolder with the data folder in PersonalDocumentsFolder().
TExportFolderChoice ValidateExportFolderAtStart(std::string_view configured);

} // namespace orvena
