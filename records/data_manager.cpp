/*
 * Keeps the in-memory list of patient records read from an export folder and keeps it in step with
 * the files there. Reload and SyncWithFolder list the folder and hand each loadable file to
 * LoadFile, which reads it, parses it by kind, drops a record whose data hash and data match one
 * in index_, and appends the rest through AddRecord. entries_, index_ and count_ change together
 * on every add and removal. noRecord_ remembers files that gave no record or only a duplicate, by
 * stamp and size, so a sync skips them until they change. Saving publishes a pending file under
 * the first counter name not already seen in any letter case.
 */
#include "records/data_manager.h"

#include "decode/text.h"
#include "records/record_data_index.h"
#include "records/record_lines.h"

#include <algorithm>
#include <cerrno>
#include <unordered_set>

namespace orvena {
namespace {

// Counters run from 00001 to 99999; no name beyond is tried.
constexpr int kLastCounter = 99999;

using NameSet = std::unordered_set<std::string_view, CaseBlindHash, CaseBlindEqual>;

} // namespace

TDataManager::TDataManager(const Clock& clock) : clock_(clock) {}

TDataManager::~TDataManager() {
    // Going through ClearPatientList means OnClear also fires when the manager is destroyed.
    ClearPatientList();
}

bool TDataManager::SetFolder(std::string_view path, bool reload) {
    if (path.empty())
        return false;
    std::string folder(path);
    // A trailing slash is added so that "data" and "data/" compare equal with the stored folder.
    if (folder.back() != '/')
        folder += '/';
    if (!FolderExists(folder) && !CreateFolderWithParents(folder))
        return false;
    // Choosing the current folder again returns false and neither clears nor reloads anything.
    if (folder == exportFolder_)
        return false;
    exportFolder_ = std::move(folder);
    // Names remembered for the old folder mean nothing in the new one.
    noRecord_.clear();
    return reload ? Reload(true) : true;
}

bool TDataManager::Reload(bool clear) {
    if (clear)
        ClearPatientList();
    TExportFolderFiles folder(&faults_);
    std::vector<TFolderEntry> listing;
    // A folder that cannot be opened gives an empty listing; OnLoadStart(0) and OnLoadDone still
    // fire, and the result is true.
    if (folder.Open(exportFolder_))
        folder.List(listing);
    const auto loadable = static_cast<std::size_t>(
        std::count_if(listing.begin(), listing.end(),
                      [](const TFolderEntry& entry) { return entry.Loadable(); }));
    if (OnLoadStart)
        OnLoadStart(static_cast<int>(loadable));
    entries_.reserve(entries_.size() + loadable);
    index_.Reserve(count_ + loadable);
    // The listing is walked once per kind, so every KVK file is loaded before any EGK file.
    for (const RecordKind kind : {RecordKind::KVK, RecordKind::EGK}) {
        for (const TFolderEntry& entry : listing) {
            if (entry.kind != kind || !entry.Loadable())
                continue;
            // A duplicate also returns true, so OnFileLoaded fires for it as well.
            if (LoadFile(folder, entry.diskName, kind, &entry)) {
                if (OnFileLoaded)
                    OnFileLoaded(*this);
            } else if (OnFileFailed) {
                OnFileFailed(*this);
            }
        }
    }
    if (OnLoadDone)
        OnLoadDone(*this);
    return true;
}

// Counts loadable files without regard to noRecord_, so files known to give no record are
// included.
int TDataManager::CountFiles() const {
    TExportFolderFiles folder(&faults_);
    std::vector<TFolderEntry> listing;
    if (!folder.Open(exportFolder_))
        return 0;
    folder.List(listing);
    return static_cast<int>(std::count_if(listing.begin(), listing.end(),
                                          [](const TFolderEntry& e) { return e.Loadable(); }));
}

bool TDataManager::LoadKVKFile(std::string_view fileName) {
    return LoadOneFile(fileName, RecordKind::KVK);
}

bool TDataManager::LoadEGKFile(std::string_view fileName) {
    return LoadOneFile(fileName, RecordKind::EGK);
}

bool TDataManager::LoadOneFile(std::string_view fileName, RecordKind kind) {
    TExportFolderFiles folder(&faults_);
    if (!folder.Open(exportFolder_)) {
        // lastLoad_ is reset whole here, because LoadFile, which would fill its fields, never
        // runs.
        lastLoad_ = TFileLoad{};
        lastLoad_.diskName = DiskNameOf(fileName);
        lastLoad_.readStatus = ReadStatus::Unreadable;
        lastLoad_.readError = folder.Error();
        return false;
    }
    return LoadFile(folder, DiskNameOf(fileName), kind);
}

bool TDataManager::LoadFile(TExportFolderFiles& folder, std::string_view diskName, RecordKind kind,
                            const TFolderEntry* listed) {
    // These fields are set before the read so lastLoad_ describes this file even on an early
    // return.
    lastLoad_.diskName.assign(diskName);
    lastLoad_.recordStatus = RecordFileStatus::Loaded;
    lastLoad_.duplicate = false;
    const TFileRead read = folder.Read(diskName, readBuffer_);
    lastLoad_.readStatus = read.status;
    lastLoad_.readError = read.error;
    lastLoad_.size = read.size;
    if (read.status != ReadStatus::Read) {
        // A failed read may work the next time; a wrong size or type stays.
        if (read.status == ReadStatus::Size || read.status == ReadStatus::NotRegularFile)
            RememberNoRecord(diskName, listed);
        return false;
    }

    const std::string fileName = RecordNameOf(diskName);
    std::unique_ptr<TPatient> record;
    if (kind == RecordKind::KVK) {
        auto load = ReadKVKRecordFile(read.content, fileName, clock_);
        lastLoad_.recordStatus = load.status;
        record = std::move(load.record);
    } else {
        auto load = ReadEGKRecordFile(read.content, fileName, clock_);
        lastLoad_.recordStatus = load.status;
        record = std::move(load.record);
    }
    if (!record) {
        RememberNoRecord(diskName, listed);
        return false;
    }
    // A hash of 0 is never indexed and never counts as a duplicate.
    const std::uint64_t dataHash = HashRecordData(*record);
    if (IsDuplicate(*record, dataHash)) {
        // A second copy of a read in the list: the load counts, the copy goes.
        lastLoad_.duplicate = true;
        RememberNoRecord(diskName, listed);
        return true;
    }
    // A file that yields a record now drops any memory of an earlier failure.
    if (!noRecord_.empty())
        noRecord_.erase(std::string(diskName));
    return AddRecord(record, false, std::string(diskName), dataHash);
}

void TDataManager::RememberNoRecord(std::string_view diskName, const TFolderEntry* listed) {
    if (listed == nullptr)
        return; // a file read without listing it cannot be recognised again
    // The entry holds the listing's stamp and size, so a later change to either makes the file
    // count as new.
    noRecord_[std::string(diskName)] = TNoRecord{listed->stamp, listed->size, lastLoad_.duplicate};
}

bool TDataManager::KnownToGiveNoRecord(const TFolderEntry& entry) const {
    if (noRecord_.empty())
        return false;
    const auto known = noRecord_.find(entry.diskName);
    return known != noRecord_.end() && known->second.stamp == entry.stamp &&
           known->second.size == entry.size;
}

// Once a record leaves, a file skipped as its copy may now be the only one, so it is tried again
// on the next sync.
void TDataManager::ForgetDuplicates() {
    std::erase_if(noRecord_, [](const auto& item) { return item.second.duplicate; });
}

// On a null record or a duplicate, ownership stays with the caller; on success AddRecord moves the
// record out and leaves the caller's pointer empty.
bool TDataManager::AddPatient(std::unique_ptr<TPatient>& record, bool isNew) {
    if (!record)
        return false;
    const std::uint64_t dataHash = HashRecordData(*record);
    if (IsDuplicate(*record, dataHash))
        return false;
    std::string diskName = DiskNameOf(record->FileName());
    return AddRecord(record, isNew, std::move(diskName), dataHash);
}

bool TDataManager::AddRecord(std::unique_ptr<TPatient>& record, bool isNew, std::string diskName,
                             std::uint64_t dataHash) {
    // The raw pointer is taken before the move empties record; the index and OnPatientAdded both
    // use it.
    TPatient* added = record.get();
    entries_.push_back(TEntry{std::move(record), std::move(diskName), dataHash});
    if (dataHash != 0)
        index_.Insert(dataHash, added);
    ++count_;
    if (OnPatientAdded)
        OnPatientAdded(*added, isNew);
    return true;
}

bool TDataManager::IsDuplicate(const TPatient& record, std::uint64_t dataHash) const {
    return dataHash != 0 && index_.HoldsSameData(dataHash, record);
}

void TDataManager::Unindex(const TEntry& entry) {
    if (entry.dataHash != 0)
        index_.Erase(entry.dataHash, entry.record.get());
}

bool TDataManager::SaveKVK(TKVKPatient* record) {
    if (record == nullptr)
        return false;
    return SaveRecord(*record, RecordFileBytes(*record), RecordKind::KVK,
                      [record](int counter) { return record->BuildFileName(counter); });
}

bool TDataManager::SaveEGK(TEGKPatient* record) {
    if (record == nullptr)
        return false;
    return SaveRecord(*record, RecordFileBytes(*record), RecordKind::EGK,
                      [record](int counter) { return record->BuildFileName(counter); });
}

bool TDataManager::SaveRecord(TPatient& record, ByteView bytes, RecordKind kind,
                              const std::function<std::string(int)>& buildFileName) {
    if (exportFolder_.empty())
        return false;
    if (!FolderExists(exportFolder_) && !CreateFolderWithParents(exportFolder_))
        return false;
    TExportFolderFiles folder(&faults_);
    // The bytes are written once as a pending file, and each counter then only tries to publish
    // that file under a name.
    if (!folder.Open(exportFolder_) || !folder.WritePending(bytes))
        return false;
    const std::string extension(RecordExtension(kind));
    for (int counter = 1; counter <= kLastCounter; ++counter) {
        std::string name = FitRecordFileName(buildFileName(counter) + extension);
        std::string diskName = DiskNameOf(name);
        // Example: with "X1.ext" in the list, a new "x1.ext" is skipped without touching the disk,
        // and counter 2 is tried.
        if (NameSeenInAnyCase(diskName))
            continue;
        switch (folder.Publish(diskName)) {
        case PublishStatus::Published: {
            record.SetFileName(name);
            const auto held =
                std::find_if(entries_.begin(), entries_.end(),
                             [&record](const TEntry& e) { return e.record.get() == &record; });
            // A record not yet in the list only gets its file name; AddPatient later derives the
            // disk name from it.
            if (held != entries_.end())
                held->diskName = std::move(diskName);
            return true;
        }
        case PublishStatus::NameTaken:
            continue;
        case PublishStatus::Failed:
            return false; // the pending file goes with `folder`
        }
    }
    // Every counter from 1 to 99999 was skipped or taken.
    return false;
}

// The folder takes names as they are, but the program and practice software
// treat names that differ only in letter case as one file: a new file must
// not be such a twin of one already seen in the folder.
bool TDataManager::NameSeenInAnyCase(std::string_view diskName) const {
    for (const TEntry& entry : entries_) {
        if (EqualsIgnoreAsciiCase(entry.diskName, diskName))
            return true;
    }
    for (const auto& [name, noRecord] : noRecord_) {
        if (EqualsIgnoreAsciiCase(name, diskName))
            return true;
    }
    return false;
}

bool TDataManager::DeletePatient(const TPatient* record) {
    if (record == nullptr)
        return false;
    auto held = std::find_if(entries_.begin(), entries_.end(),
                             [record](const TEntry& e) { return e.record.get() == record; });
    if (held == entries_.end())
        return false;
    // Only a record file is ever deleted; a record without one (":card:")
    // just leaves the list.
    if (RecordKindOfName(held->diskName)) {
        TExportFolderFiles folder(&faults_);
        // The file is deleted before the record leaves the list, so a failed delete keeps both.
        if (folder.Open(exportFolder_)) {
            if (folder.Delete(held->diskName) == DeleteStatus::Failed)
                return false;
        } else if (folder.Error() != ENOENT) {
            return false; // a folder that is gone holds no file any more
        }
    }
    // Unindex needs the record pointer, so it runs before the record is moved out of the entry.
    Unindex(*held);
    std::unique_ptr<TPatient> removed = std::move(held->record);
    entries_.erase(held);
    --count_;
    ForgetDuplicates();
    // removed keeps the record alive for the callback; it is freed on return.
    if (OnPatientRemoved)
        OnPatientRemoved(*removed);
    return true;
}

void TDataManager::SyncWithFolder() {
    TExportFolderFiles folder(&faults_);
    std::vector<TFolderEntry> listing;
    // A folder that cannot be read (a share gone for a moment) says nothing
    // about the records: they stay.
    if (!folder.Open(exportFolder_) || !folder.List(listing))
        return;

    // Only loadable names go into this set, so a record whose file became unloadable counts as
    // gone.
    NameSet folderNames;
    folderNames.reserve(listing.size());
    for (const TFolderEntry& entry : listing)
        if (entry.Loadable())
            folderNames.insert(entry.diskName);

    // Files that gave no record and are gone or changed need no memory.
    std::erase_if(noRecord_,
                  [&folderNames](const auto& item) { return !folderNames.contains(item.first); });

    std::vector<const TFolderEntry*> unknown;
    std::vector<std::size_t> gone;
    {
        // This set lives only in this block and is freed before any file is loaded.
        NameSet recordNames;
        recordNames.reserve(entries_.size());
        for (const TEntry& entry : entries_)
            recordNames.insert(entry.diskName);
        for (const TFolderEntry& entry : listing)
            if (entry.Loadable() && !recordNames.contains(entry.diskName) &&
                !KnownToGiveNoRecord(entry))
                unknown.push_back(&entry);
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (!folderNames.contains(entries_[i].diskName))
                gone.push_back(i);
    }

    // Names start with the read date: the newest files come first.
    std::sort(unknown.begin(), unknown.end(), [](const TFolderEntry* a, const TFolderEntry* b) {
        // Arguments are swapped to give descending order, so a name starting "B" loads before one
        // starting "A".
        return CaseBlindLess(b->diskName, a->diskName);
    });
    // LoadFile only appends to entries_, so the indices collected in gone still point at the same
    // records.
    for (const TFolderEntry* entry : unknown)
        LoadFile(folder, entry->diskName, entry->kind, entry);

    // From the last record to the first; a removed record leaves a hole
    // that is closed once all are done.
    for (auto index = gone.rbegin(); index != gone.rend(); ++index) {
        if (*index >= entries_.size() || !entries_[*index].record)
            continue;
        if (OnPatientRemoved)
            OnPatientRemoved(*entries_[*index].record);
        // The index is checked again because OnPatientRemoved runs before the entry is taken out.
        if (*index >= entries_.size())
            continue;
        TEntry& entry = entries_[*index];
        Unindex(entry);
        // The entry is emptied rather than erased so the remaining indices in gone stay valid; the
        // empty entries are erased after the loop.
        entry.record.reset();
        --count_;
    }
    if (!gone.empty()) {
        std::erase_if(entries_, [](const TEntry& entry) { return !entry.record; });
        ForgetDuplicates();
    }
}

void TDataManager::ClearPatientList() {
    // OnClear runs while the records still exist, so a handler can still read them.
    if (OnClear)
        OnClear(*this);
    for (TEntry& entry : entries_)
        entry.record.reset();
    entries_.clear();
    index_.Clear();
    count_ = 0;
    // With the list empty, no remembered duplicate has an original left.
    ForgetDuplicates();
}

std::string TDataManager::CountText() const {
    return std::to_string(count_);
}

// Copies the view returned by the free function into an owned string.
std::string TDataManager::ValueOfLine(std::string_view line) {
    return std::string(::orvena::ValueOfLine(line));
}

} // namespace orvena
