// Store subcommands: load a customer's export folder as the program does and
// say which files fail and why.
#include "records/data_manager.h"
#include "records/export_folder_fs.h"
#include "records/record_file.h"
#include "tools/orvena-tool/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace orvena::tool {
namespace {

int RunCheckFolder(Arguments args);

constexpr Command kCommands[] = {
    {"check-folder", "DIR",
     "load the record files of an export folder as the program does; one line per failed file "
     "(name: size, unreadable, header, read stamp or decoding) and a last line \"N files, M "
     "records, K failed, D duplicates\": N counts every *.kvk/*.egk file (any letter case, "
     "folders aside), N = M + K + D; exit 0 when none failed",
     RunCheckFolder},
};

// A read stops one byte past the limit, so it knows no more than that.
std::string SizeText(std::uint64_t size, bool readCapped) {
    // With readCapped the size is the count read, which stops one byte past kLargestRecordFile, so
    // above it only "more than" can be said; a size from the folder listing is exact and is
    // printed as it is.
    const std::string bytes = readCapped && size > kLargestRecordFile
                                  ? "more than 29999 bytes"
                                  : std::to_string(size) + " bytes";
    return "size: " + bytes + " (a record file has 101 to 29999 bytes)";
}

std::string RecordText(RecordFileStatus status) {
    std::string category;
    // Every status not named here, present or added later, is reported under "decoding".
    switch (status) {
    case RecordFileStatus::WrongHeader:
    case RecordFileStatus::TooFewLines:
        category = "header";
        break;
    case RecordFileStatus::NoReadStamp:
    case RecordFileStatus::BadReadStamp:
        category = "read stamp";
        break;
    default:
        category = "decoding";
        break;
    }
    return category + ": " + std::string(DescribeRecordFileStatus(status));
}

// Why a loadable file gave no record.
std::string FailureText(const TFileLoad& load) {
    // Unreadable leaves the switch so that its system error number is put into words by strerror.
    switch (load.readStatus) {
    case ReadStatus::Read:
        return RecordText(load.recordStatus);
    case ReadStatus::Size:
        return SizeText(load.size, true);
    case ReadStatus::Vanished:
        return "unreadable: the file vanished while the folder was read";
    case ReadStatus::NotRegularFile:
        return "unreadable: not a regular file";
    case ReadStatus::Unreadable:
        break;
    }
    // Also reached for any readStatus value the switch does not name.
    return "unreadable: " + std::string(std::strerror(load.readError));
}

// Why a file named like a record file is not loaded at all.
std::string NotLoadableText(const TFolderEntry& entry) {
    // Every type other than a regular file or Other, such as a link that leads nowhere, gets the
    // last text.
    switch (entry.type) {
    case EntryType::RegularFile:
        return SizeText(entry.size, false);
    case EntryType::Other:
        return "unreadable: not a regular file";
    default:
        return "unreadable: a link that leads nowhere, or the file vanished";
    }
}

int RunCheckFolder(Arguments args) {
    if (args.size() != 1)
        return UsageError(kCommands[0]);
    const std::string folder(args[0]);
    // Never create a folder on a customer's machine.
    if (!FolderExists(folder))
        return Fail(kExitUsage, folder + ": no such folder");
    TExportFolderFiles files;
    std::vector<TFolderEntry> entries;
    if (!files.Open(folder) || !files.List(entries))
        return Fail(kExitUsage,
                    folder + ": the folder cannot be read: " + std::strerror(files.Error()));

    std::vector<std::pair<std::string, std::string>> failures;
    std::size_t fileCount = 0;
    // First pass: every non-directory entry is counted, and those the listing already shows as not
    // loadable become failures without a load being tried.
    for (const TFolderEntry& entry : entries) {
        if (entry.type == EntryType::Directory)
            continue;
        ++fileCount;
        if (!entry.Loadable())
            failures.emplace_back(entry.diskName, NotLoadableText(entry));
    }

    const SystemClock clock;
    TDataManager manager(clock);
    std::size_t duplicates = 0;
    // Runs during Reload for each loaded file; only loads marked duplicate are counted.
    manager.OnFileLoaded = [&duplicates](TDataManager& sender) {
        if (sender.LastFileLoad().duplicate)
            ++duplicates;
    };
    // Each failed load adds its disk name and the reason built from LastFileLoad.
    manager.OnFileFailed = [&failures](TDataManager& sender) {
        failures.emplace_back(sender.LastFileLoad().diskName, FailureText(sender.LastFileLoad()));
    };
    manager.SetFolder(folder, false);
    manager.Reload(true);

    // Sorting by name and then by reason gives the same output whatever order the folder listed
    // its files in.
    std::sort(failures.begin(), failures.end());
    for (const auto& [name, why] : failures)
        std::printf("%s: %s\n", name.c_str(), why.c_str());
    std::printf("%zu files, %zu records, %zu failed, %zu duplicates\n", fileCount,
                manager.PatientCount(), failures.size(), duplicates);
    // Duplicates are not failures, so a folder whose only problem is duplicates still exits 0.
    return failures.empty() ? kExitOk : kExitFailed;
}

} // namespace

std::span<const Command> StoreCommands() {
    return kCommands;
}

} // namespace orvena::tool
