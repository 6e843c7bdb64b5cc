/*
 * Chooses the export folder at start. An absolute configured folder is used if it can be created;
 * otherwise the data folder under the documents folder is used. Either folder is created along
 * with its parents.
 */
#include "app/startup/export_folder_check.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace orvena {
namespace {

std::string WithTrailingSlash(std::string_view path) {
    std::string result(path);
    // An empty path becomes "/", so DataFolderIn("") gives "/Orvena_Data/".
    if (result.empty() || result.back() != '/')
        result += '/';
    return result;
}

bool CreateFolderWithParents(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // What counts is a folder being there afterwards: create_directories
    // answers false for one that already existed as well.
    return std::filesystem::is_directory(folder, error);
}

} // namespace

std::string DataFolderIn(std::string_view documentsFolder) {
    return WithTrailingSlash(documentsFolder) + "Orvena_Data/";
}

TExportFolderChoice ValidateExportFolder(std::string_view configured,
                                         std::string_view documentsFolder) {
    // A NUL byte would cut the path short in system calls, so such a folder never reaches
    // create_directories.
    const bool usable = !configured.empty() && configured.front() == '/' &&
                        configured.find('\0') == std::string_view::npos;
    if (usable) {
        std::string folder = WithTrailingSlash(configured);
        if (CreateFolderWithParents(folder))
            return {std::move(folder), false, true};
    }
    std::string dataFolder = DataFolderIn(documentsFolder);
    // exists stays false when the data folder cannot be made, for example when a file carries its
    // name; the choice is still returned.
    const bool exists =
        dataFolder.find('\0') == std::string::npos && CreateFolderWithParents(dataFolder);
    return {std::move(dataFolder), true, exists};
}

} // namespace orvena
