#pragma once

// The event file: the run's event list written to a text file in the
// temporary folder, for the user to read in an editor. The folder is shared
// with other users, so the file is only ever created anew, never opened
// through a name that someone else placed there.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvena {

inline constexpr std::string_view kEventFileBase = "QNT_Orvena_Log";
// Counters after the plain name: 00..FF, then 100..FFF.
inline constexpr int kEventFileLastCounter = 0xFFF;

// `$TMPDIR`, else "/tmp"; always with a trailing "/".
std::string TemporaryFolder();

// The name to try at position `counter`: -1 gives "QNT_Orvena_Log.txt",
// 0 "QNT_Orvena_Log00.txt", 10 "QNT_Orvena_Log0A.txt", 256
// "QNT_Orvena_Log100.txt".
std::string EventFileName(int counter);

// "QNT Orvena " + version, the system's description, then every event line;
// each line ends with a line feed.
std::string EventFileContent(std::string_view versionText, std::string_view osDescription,
                             const std::vector<std::string>& utf8Lines);

// Creates the first free name in `folder` (a trailing "/" is optional)
// exclusively, owner-only, without following a symbolic link, and writes the
// content. A name taken in any form (file, directory, symbolic link, even a
// dangling one) is passed over. Gives the file's full path, or nothing when
// no name was free, the folder cannot be written or the write failed (then
// no partial file is left behind).
std::optional<std::string> WriteEventFile(const std::string& folder, std::string_view versionText,
                                          std::string_view osDescription,
                                          const std::vector<std::string>& utf8Lines);

} // namespace orvena
