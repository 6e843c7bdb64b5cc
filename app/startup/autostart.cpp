#include "app/startup/autostart.h"

#include "app/startup/user_folders.h"

#include <sys/stat.h>
#include <unistd.h>

namespace orvena {

std::string AutostartEntryPath() {
    const std::string configHome = ConfigHomeFolder();
    if (configHome.empty())
        return {};
    return configHome + "/autostart/QNTOrvena.desktop";
}

bool AutostartExists() {
    const std::string path = AutostartEntryPath();
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

void RemoveAutostart() {
    const std::string path = AutostartEntryPath();
    // unlink, not remove: a folder that happens to carry the entry's name is
    // none of ours to delete.
    if (!path.empty())
        ::unlink(path.c_str());
}

} // namespace orvena
