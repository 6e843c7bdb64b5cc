#pragma once

#include "decode/byte_string.h"
#include "decode/date_time.h"
#include "records/egk_patient.h"
#include "records/export_folder_fs.h"
#include "records/kvk_patient.h"
#include "records/patient.h"
#include "records/record_data_index.h"
#include "records/record_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace orvena {

// One file load: which file, and why it gave no record of its own when it
// gave none.
struct TFileLoad {
    std::string diskName; // the file's name in the folder
    ReadStatus readStatus = ReadStatus::Read;
    int readError = 0;      // errno when unreadable
    std::uint64_t size = 0; // bytes read
    RecordFileStatus recordStatus = RecordFileStatus::Loaded;
    bool duplicate = false; // loaded, but a second copy of a record in the list
};

// The patient list of the running program and the export folder it mirrors.
// Everything runs on the main thread.
class TDataManager {
public:
    // Events, empty by default, in this order.
    std::function<void(int fileCount)> OnLoadStart;
    // Fired before the records are freed, so that views can let go of them.
    std::function<void(TDataManager& sender)> OnClear;
    std::function<void(TDataManager& sender)> OnFileLoaded;
    // LastFileLoad() tells which file failed and why.
    std::function<void(TDataManager& sender)> OnFileFailed;
    std::function<void(TPatient& record, bool isNew)> OnPatientAdded;
    std::function<void(TDataManager& sender)> OnLoadDone;
    // The record is still alive while this runs.
    std::function<void(TPatient& record)> OnPatientRemoved;

    // `clock` gives "now" to the records loaded from files.
    explicit TDataManager(const Clock& clock);
    ~TDataManager();
    TDataManager(const TDataManager&) = delete;
    TDataManager& operator=(const TDataManager&) = delete;

    // The folder, with a "/" added when missing. False for an empty path, a
    // folder that cannot be created, or the current folder (which is then
    // not reloaded); with `reload` the result of Reload(true).
    bool SetFolder(std::string_view path, bool reload);
    // Ends with "/"; empty until SetFolder succeeded.
    const std::string& ExportFolder() const { return exportFolder_; }

    // Loads every loadable KVK file, then every eGK file, firing OnFileLoaded
    // or OnFileFailed for each; with `clear` the list is emptied first.
    // Always true.
    bool Reload(bool clear);
    // Files named "*.kvk" or "*.egk" (any letter case) that are regular files
    // (or links to one) of more than 100 and fewer than 30000 bytes.
    int CountFiles() const;

    // One file of the folder by its record file name. True when the file
    // gave a record, also when that record was a duplicate and was dropped.
    bool LoadKVKFile(std::string_view fileName);
    bool LoadEGKFile(std::string_view fileName);

    // Appends the record and fires OnPatientAdded; the list then owns it and
    // `record` is empty. False for a missing record and for a second copy of
    // a read in the list (SameData): the record stays with the caller.
    bool AddPatient(std::unique_ptr<TPatient>& record, bool isNew);

    // Writes the record file under the first free counter (00001 to 99999)
    // and gives the record that name. The file appears whole or not at all
    // and never replaces an existing file; false leaves the record's name
    // unchanged. The record need not be in the list.
    bool SaveKVK(TKVKPatient* record);
    bool SaveEGK(TEGKPatient* record);

    // Deletes the record's file, then removes the record from the list
    // (OnPatientRemoved, then freed). When the file stays (no permission, a
    // read-only share), false, and the record stays in the list. A record
    // without a file (":card:") just leaves the list.
    bool DeletePatient(const TPatient* record);

    // Brings the list in line with the folder: files no record carries are
    // loaded (newest names first), records whose file is gone leave the
    // list. A file that gave no record (a failure, or a copy of a read in
    // the list) is not read again while it stays unchanged and, for a copy,
    // while no record has left the list. When the folder cannot be read
    // nothing changes.
    void SyncWithFolder();

    // OnClear, then frees every record and empties the list.
    void ClearPatientList();

    // The number of records as decimal text.
    std::string CountText() const;
    std::size_t PatientCount() const { return count_; }
    // Visits the records in list order.
    template <class Visit>
    void ForEachPatient(Visit&& visit) const {
        for (const TEntry& entry : entries_)
            if (entry.record)
                visit(std::as_const(*entry.record));
    }
    template <class Visit>
    void ForEachPatient(Visit&& visit) {
        for (TEntry& entry : entries_)
            if (entry.record)
                visit(*entry.record);
    }

    // The text after the first "=" of a record file line, trimmed.
    static std::string ValueOfLine(std::string_view line);

    // The outcome of the most recent file load (Reload, LoadKVKFile,
    // LoadEGKFile, SyncWithFolder).
    const TFileLoad& LastFileLoad() const { return lastLoad_; }

    // Lets tests make file operations fail.
    void SetFileFaults(FsFaultHook faults) { faults_ = std::move(faults); }

private:
    struct TEntry {
        std::unique_ptr<TPatient> record; // empty only while a sync removes records
        std::string diskName;             // the file's name on disk
        std::uint64_t dataHash = 0;
    };

    bool LoadFile(TExportFolderFiles& folder, std::string_view diskName, RecordKind kind,
                  const TFolderEntry* listed = nullptr);
    void RememberNoRecord(std::string_view diskName, const TFolderEntry* listed);
    bool KnownToGiveNoRecord(const TFolderEntry& entry) const;
    void ForgetDuplicates();
    bool LoadOneFile(std::string_view fileName, RecordKind kind);
    bool AddRecord(std::unique_ptr<TPatient>& record, bool isNew, std::string diskName,
                   std::uint64_t dataHash);
    bool IsDuplicate(const TPatient& record, std::uint64_t dataHash) const;
    void Unindex(const TEntry& entry);
    bool SaveRecord(TPatient& record, ByteView bytes, RecordKind kind,
                    const std::function<std::string(int)>& buildFileName);
    bool NameSeenInAnyCase(std::string_view diskName) const;

    const Clock& clock_;
    std::string exportFolder_;
    std::vector<TEntry> entries_;
    std::size_t count_ = 0;
    TRecordDataIndex index_;
    // Files that gave no record of their own when last read and have not
    // changed since (same inode, change time and size): a sync need not read
    // them again. A duplicate stays one only while its twin is in the list.
    struct TNoRecord {
        TFileStamp stamp;
        std::uint64_t size = 0;
        bool duplicate = false;
    };
    std::unordered_map<std::string, TNoRecord> noRecord_;
    TFileLoad lastLoad_;
    ByteString readBuffer_;
    FsFaultHook faults_;
};

} // namespace orvena
