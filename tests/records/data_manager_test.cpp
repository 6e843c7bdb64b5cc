// Loading, adding, reconciling and deleting records of an export folder.
#include "records/data_manager.h"
#include "records/record_file.h"
#include "records/store_fixture.h"

#include <cerrno>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace orvena {
namespace {

using namespace store_test;
using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

using DataManagerTest = StoreTest;

TEST_F(DataManagerTest, SetFolderCreatesTheFolderAndRefusesTheCurrentOne) {
    TDataManager manager(clock_);
    EventLog log(manager);
    // An empty folder is refused and no folder is set.
    EXPECT_FALSE(manager.SetFolder("", true));
    EXPECT_TRUE(manager.ExportFolder().empty());

    const fs::path deeper = root_ / "new" / "deeper";
    // Missing parents are created; the folder is kept with a trailing separator, and without the
    // reload flag no event is raised.
    EXPECT_TRUE(manager.SetFolder(deeper.string(), false));
    EXPECT_TRUE(fs::is_directory(deeper));
    EXPECT_EQ(manager.ExportFolder(), deeper.string() + "/");
    EXPECT_TRUE(log.Take().empty());

    // The current folder, with or without its separator: false, no reload.
    EXPECT_FALSE(manager.SetFolder(deeper.string(), true));
    EXPECT_FALSE(manager.SetFolder(deeper.string() + "/", true));
    EXPECT_TRUE(log.Take().empty());

    // A folder that cannot be created (a file stands in the way).
    WriteBytes(root_ / "plain", "x");
    // A folder that cannot be created leaves the previous folder in place.
    EXPECT_FALSE(manager.SetFolder((root_ / "plain" / "sub").string(), true));
    EXPECT_EQ(manager.ExportFolder(), deeper.string() + "/");

    // A new folder with the reload flag: the list is cleared first.
    auto record = MakeKVK(clock_, "Muster");
    std::unique_ptr<TPatient> card = std::move(record);
    // AddPatient takes the pointer by reference and takes ownership only when it accepts the
    // record.
    ASSERT_TRUE(manager.AddPatient(card, true));
    Put("a.kvk", *MakeKVK(clock_, "Abel"));
    log.Take();
    EXPECT_TRUE(manager.SetFolder(Folder(), true));
    // clear carries the old count 1, start the number of files found 1, and each file is announced
    // as added before it counts as loaded.
    EXPECT_THAT(log.Take(),
                ElementsAre("clear 1", "start 1", "added a.kvk", "loaded a.kvk", "done"));
    EXPECT_EQ(manager.PatientCount(), 1u);
}

TEST_F(DataManagerTest, ReloadLoadsAllKVKFilesThenAllEGKFiles) {
    Put("b.egk", *MakeEGK(clock_, "Berg", At(2026, 1, 2, 3, 4, 5)));
    Put("a.kvk", *MakeKVK(clock_, "Abel"));
    Put("C.KVK", *MakeKVK(clock_, "Cramer"));
    // bad.kvk starts like a record and is large enough to be counted, but its content cannot be
    // parsed.
    WriteBytes(PathOf("bad.kvk"),
               "KVK\r\nEingelesen=01.01.2026 - 00.00.00\r\n" + std::string(200, 'x'));
    TDataManager manager(clock_);
    EventLog log(manager);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    EXPECT_TRUE(manager.Reload(true));

    const std::vector<std::string> events = log.Take();
    // clear, start, two pairs and one failure for the KVK files, one pair for the eGK file, done:
    // ten events.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events.front(), "clear 0");
    EXPECT_EQ(events[1], "start 4");
    EXPECT_EQ(events.back(), "done");
    // Each added record is announced before its file counts as loaded; every
    // eGK file comes after every KVK file.
    const std::vector<std::string> kvk(events.begin() + 2, events.begin() + 7);
    // The order among the KVK files is not fixed, only that they all come before the eGK file.
    EXPECT_THAT(kvk, UnorderedElementsAre("added a.kvk", "loaded a.kvk", "added C.KVK",
                                          "loaded C.KVK", "failed bad.kvk"));
    EXPECT_THAT(std::vector<std::string>(events.begin() + 7, events.end() - 1),
                ElementsAre("added b.egk", "loaded b.egk"));
    const std::vector<std::string> names = FileNames(manager);
    EXPECT_THAT(std::vector<std::string>(names.begin(), names.begin() + 2),
                UnorderedElementsAre("a.kvk", "C.KVK"));
    EXPECT_EQ(names[2], "b.egk");
    // CountText gives the number of records as text.
    EXPECT_EQ(manager.CountText(), "3");

    // Reloading without the clear flag keeps the records and refuses the
    // second copies of the same reads.
    EXPECT_TRUE(manager.Reload(false));
    EXPECT_EQ(manager.PatientCount(), 3u);
    // The listing still starts with four files; the copies are refused.
    EXPECT_EQ(log.Take().front(), "start 4");
}

TEST_F(DataManagerTest, OnlyRegularFilesOfTheRightSizeAndNameAreLoadable) {
    const std::string valid = RecordFileBytes(*MakeKVK(clock_, "Link"));
    // Sizes 100 and 30000 lie outside the loadable range, 101 and 29999 inside it; ".bak", ".txt"
    // and a bare "kvk" have no record extension.
    for (const auto& [name, size] :
         std::vector<std::pair<std::string, std::size_t>>{{"s100.kvk", 100},
                                                          {"s101.kvk", 101},
                                                          {"s29999.egk", 29999},
                                                          {"s30000.egk", 30000},
                                                          {"upper.KvK", 200},
                                                          {"x.kvk.bak", 200},
                                                          {"x.txt", 200},
                                                          {"kvk", 200}})
        WriteBytes(PathOf(name), std::string(size, 'x'));
    fs::create_directory(PathOf("dir.kvk"));
    ASSERT_EQ(::mkfifo(PathOf("fifo.egk").c_str(), 0600), 0);
    fs::create_symlink(root_ / "nowhere", PathOf("dangling.kvk"));
    fs::create_symlink(PathOf("dir.kvk"), PathOf("linkdir.egk"));
    WriteBytes(root_ / "outside", valid);
    fs::create_symlink(root_ / "outside", PathOf("link.kvk"));

    TDataManager manager(clock_);
    EventLog log(manager);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    // Four files are counted: s101.kvk, s29999.egk, upper.KvK and link.kvk; the folder, FIFO,
    // dangling link and link to a folder are not.
    EXPECT_EQ(manager.CountFiles(), 4);
    EXPECT_TRUE(manager.Reload(true));
    // The FIFO did not hold the reload; only the link to a record file loads.
    std::vector<std::string> events = log.Take();
    EXPECT_EQ(events[1], "start 4");
    EXPECT_THAT(std::vector<std::string>(events.begin() + 2, events.end() - 1),
                UnorderedElementsAre("failed s101.kvk", "failed upper.KvK", "added link.kvk",
                                     "loaded link.kvk", "failed s29999.egk"));
    EXPECT_THAT(FileNames(manager), ElementsAre("link.kvk"));
}

TEST_F(DataManagerTest, ReadingTrustsNoEarlierLookAtTheFile) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    EventLog log(manager);
    const std::string valid = RecordFileBytes(*MakeKVK(clock_, "Muster"));

    const struct {
        std::string name;
        ReadStatus status;
    } cases[] = {
        {"grown.kvk", ReadStatus::Size}, // grew after the listing
        {"gone.kvk", ReadStatus::Vanished},
        {"fifo.kvk", ReadStatus::NotRegularFile},
        {"dir.kvk", ReadStatus::NotRegularFile},
        {"zero.kvk", ReadStatus::NotRegularFile}, // a link to a device
    };
    // The file is written far beyond kLargestRecordFile after any listing, so only the read itself
    // can notice the size.
    WriteBytes(PathOf("grown.kvk"), valid + std::string(40000, ' '));
    ASSERT_EQ(::mkfifo(PathOf("fifo.kvk").c_str(), 0600), 0);
    fs::create_directory(PathOf("dir.kvk"));
    // A link to a device is not a regular file even though its name fits.
    fs::create_symlink("/dev/zero", PathOf("zero.kvk"));
    for (const auto& c : cases) {
        EXPECT_FALSE(manager.LoadKVKFile(c.name)) << c.name;
        // LastFileLoad keeps the status and disk name of the latest attempt, whether it failed or
        // not.
        EXPECT_EQ(manager.LastFileLoad().readStatus, c.status) << c.name;
        EXPECT_EQ(manager.LastFileLoad().diskName, c.name);
    }
    ASSERT_FALSE(manager.LoadKVKFile("grown.kvk"));
    // Reading stops one byte past the limit, so the reported size is kLargestRecordFile + 1
    // whatever the real size.
    EXPECT_EQ(manager.LastFileLoad().size, kLargestRecordFile + 1); // read no further

    // An unreadable file (a fault, as root reads everything).
    WriteBytes(PathOf("ok.kvk"), valid);
    // The read fault stands for a permission error, since file modes do not stop root.
    manager.SetFileFaults([](FsStep step) { return step == FsStep::Read ? EACCES : 0; });
    EXPECT_FALSE(manager.LoadKVKFile("ok.kvk"));
    EXPECT_EQ(manager.LastFileLoad().readStatus, ReadStatus::Unreadable);
    EXPECT_EQ(manager.LastFileLoad().readError, EACCES);
    // Direct loads that fail raise no event and add nothing.
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(manager.PatientCount(), 0u);

    manager.SetFileFaults({});
    // Loading through the wrong kind reports the header mismatch.
    EXPECT_FALSE(manager.LoadEGKFile("ok.kvk")); // a KVK file is no eGK record
    EXPECT_EQ(manager.LastFileLoad().recordStatus, RecordFileStatus::WrongHeader);
    EXPECT_TRUE(manager.LoadKVKFile("ok.kvk"));
    // A direct successful load announces the record as added.
    EXPECT_THAT(log.Take(), ElementsAre("added ok.kvk"));
}

TEST_F(DataManagerTest, ASecondCopyOfAReadIsRefused) {
    const auto kvk = MakeKVK(clock_, "Muster");
    Put("a.kvk", *kvk);
    Put("b.kvk", *kvk);
    Put("a.egk", *MakeEGK(clock_, "Muster", At(2026, 1, 1, 8)));
    Put("b.egk", *MakeEGK(clock_, "Muster", At(2026, 1, 1, 8)));
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    int loaded = 0;
    int duplicates = 0;
    manager.OnFileLoaded = [&](TDataManager& sender) {
        ++loaded;
        duplicates += sender.LastFileLoad().duplicate ? 1 : 0;
    };
    manager.Reload(true);
    // All four files count as loaded; two of them are flagged as duplicates.
    EXPECT_EQ(loaded, 4);
    EXPECT_EQ(duplicates, 2);
    EXPECT_EQ(manager.PatientCount(), 2u);

    // The refused record stays the caller's; another read of the person is
    // no copy.
    std::unique_ptr<TPatient> copy = MakeKVK(clock_, "Muster");
    // A refused record stays with the caller, still named kCardFileName.
    EXPECT_FALSE(manager.AddPatient(copy, true));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->FileName(), kCardFileName);
    // A read at a later moment is another read of the same person and is accepted.
    std::unique_ptr<TPatient> later = MakeKVK(clock_, "Muster", At(2026, 4, 1));
    EXPECT_TRUE(later->IsSamePerson(*copy));
    EXPECT_TRUE(manager.AddPatient(later, true));
    // On success the manager takes the record and the caller's pointer is emptied.
    EXPECT_EQ(later, nullptr);
    std::unique_ptr<TPatient> none;
    // A null pointer is refused.
    EXPECT_FALSE(manager.AddPatient(none, true));
    EXPECT_EQ(manager.PatientCount(), 3u);
}

TEST_F(DataManagerTest, TheDuplicateTestFollowsEveryChangeOfTheList) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto addCopy = [&] {
        std::unique_ptr<TPatient> record = MakeEGK(clock_, "Muster", At(2026, 2, 3));
        return manager.AddPatient(record, true);
    };
    ASSERT_TRUE(addCopy());
    // The same read is refused while its twin is in the list, and accepted again after a delete, a
    // clear or a sync that drops it.
    EXPECT_FALSE(addCopy());
    const TPatient* first = nullptr;
    manager.ForEachPatient([&first](const TPatient& p) { first = &p; });
    EXPECT_TRUE(manager.DeletePatient(first));
    EXPECT_TRUE(addCopy());
    manager.ClearPatientList();
    EXPECT_TRUE(addCopy());
    manager.SyncWithFolder(); // the ":card:" record has no file
    EXPECT_EQ(manager.PatientCount(), 0u);
    EXPECT_TRUE(addCopy());
}

TEST_F(DataManagerTest, SyncLoadsNewFilesNewestFirstAndDropsRecordsWithoutFile) {
    Put("20250101_old.kvk", *MakeKVK(clock_, "Old"));
    Put("20250601_kept.egk", *MakeEGK(clock_, "Kept", At(2025, 6, 1)));
    TDataManager manager(clock_);
    EventLog log(manager);
    ASSERT_TRUE(manager.SetFolder(Folder(), true));
    std::unique_ptr<TPatient> card = MakeKVK(clock_, "Card", At(2026, 3, 1));
    ASSERT_TRUE(manager.AddPatient(card, true));
    log.Take();

    Put("20240101_older.egk", *MakeEGK(clock_, "Older", At(2024, 1, 1)));
    Put("20260101_new.kvk", *MakeKVK(clock_, "New", At(2026, 1, 1)));
    WriteBytes(PathOf("20260202_broken.kvk"), std::string(300, 'x'));
    // Another letter case is the same file.
    fs::rename(PathOf("20250101_old.kvk"), PathOf("20250101_OLD.KVK"));
    manager.SyncWithFolder();
    // New files are added newest first by their date; the broken file raises no event, and the
    // renamed old file is not new, so its record keeps its name. The record without a file is
    // removed.
    EXPECT_THAT(log.Take(), ElementsAre("added 20260101_new.kvk", "added 20240101_older.egk",
                                        "removed :card:"));
    // New records come after the records already in the list.
    EXPECT_THAT(FileNames(manager), ElementsAre("20250101_old.kvk", "20250601_kept.egk",
                                                "20260101_new.kvk", "20240101_older.egk"));

    fs::remove(PathOf("20250601_kept.egk"));
    fs::remove(PathOf("20260101_new.kvk"));
    manager.SyncWithFolder();
    EXPECT_THAT(log.Take(), ElementsAre("removed 20260101_new.kvk", "removed 20250601_kept.egk"));
    EXPECT_THAT(FileNames(manager), ElementsAre("20250101_old.kvk", "20240101_older.egk"));
    EXPECT_EQ(manager.CountText(), "2");

    // A folder that cannot be read (a share gone for a moment) changes nothing.
    fs::remove_all(folder_);
    manager.SyncWithFolder();
    EXPECT_TRUE(log.Take().empty());
    EXPECT_EQ(manager.PatientCount(), 2u);
}

TEST_F(DataManagerTest, SyncReadsAFileThatGaveNoRecordAgainOnlyOnceItChanged) {
    const auto kvk = MakeKVK(clock_, "Abel");
    Put("a.kvk", *kvk);
    Put("b.kvk", *kvk);
    WriteBytes(PathOf("bad.kvk"), std::string(300, 'x'));
    TDataManager manager(clock_);
    EventLog log(manager);
    int reads = 0;
    // The hook only counts reads and injects no fault.
    manager.SetFileFaults([&reads](FsStep step) {
        reads += step == FsStep::Read ? 1 : 0;
        return 0;
    });
    ASSERT_TRUE(manager.SetFolder(Folder(), true));
    // Setting the folder reads all three files once.
    EXPECT_EQ(reads, 3);
    log.Take();

    manager.SyncWithFolder();
    EXPECT_EQ(reads, 3); // nothing changed: the copy and the broken file stay unread
    EXPECT_TRUE(log.Take().empty());

    // Only the changed bad.kvk is read again, and it now yields a record.
    Put("bad.kvk", *MakeKVK(clock_, "Berg"));
    manager.SyncWithFolder();
    EXPECT_EQ(reads, 4);
    EXPECT_THAT(log.Take(), ElementsAre("added bad.kvk"));

    // Once its twin has gone the copy counts again.
    const TPatient* first = nullptr;
    manager.ForEachPatient([&first](const TPatient& p) {
        if (first == nullptr)
            first = &p;
    });
    // a.kvk was the first record in the list, so b.kvk is its refused copy.
    ASSERT_EQ(first->FileName(), "a.kvk");
    ASSERT_TRUE(manager.DeletePatient(first));
    log.Take();
    manager.SyncWithFolder();
    // With its twin deleted, b.kvk is read again and accepted.
    EXPECT_EQ(reads, 5);
    EXPECT_THAT(log.Take(), ElementsAre("added b.kvk"));

    // Reload reads every file whatever it gave before.
    manager.Reload(true);
    // Two files remain, b.kvk and bad.kvk, so a reload adds two reads.
    EXPECT_EQ(reads, 7);
}

TEST_F(DataManagerTest, DeletePatientRemovesTheRecordOnlyWithItsFile) {
    TDataManager manager(clock_);
    EventLog log(manager);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto record = MakeKVK(clock_, "M}ller"); // DIN 66003 for ü
    ASSERT_TRUE(manager.SaveKVK(record.get()));
    const std::string fileName = record->FileName();
    // The file on disk has the disk form of the record name.
    const fs::path path = PathOf(DiskNameOf(fileName));
    ASSERT_TRUE(fs::exists(path));
    std::unique_ptr<TPatient> held = std::move(record);
    const TPatient* saved = held.get();
    ASSERT_TRUE(manager.AddPatient(held, true));
    log.Take();

    // The file stays (no permission, a read-only share): so does the record.
    manager.SetFileFaults([](FsStep step) { return step == FsStep::Delete ? EACCES : 0; });
    // When deleting the file fails, the record stays in the list and no event is raised.
    EXPECT_FALSE(manager.DeletePatient(saved));
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(manager.PatientCount(), 1u);
    EXPECT_TRUE(log.Take().empty());

    manager.SetFileFaults({});
    EXPECT_TRUE(manager.DeletePatient(saved));
    EXPECT_FALSE(fs::exists(path));
    EXPECT_THAT(log.Take(), ElementsAre("removed " + fileName));
    // Deleting the same record a second time fails, as it is no longer in the list; so does null.
    EXPECT_FALSE(manager.DeletePatient(saved));
    EXPECT_FALSE(manager.DeletePatient(nullptr));

    // A file already gone, and a record that never had one.
    Put("a.kvk", *MakeKVK(clock_, "Abel"));
    manager.Reload(true);
    std::unique_ptr<TPatient> card = MakeKVK(clock_, "Card");
    ASSERT_TRUE(manager.AddPatient(card, true));
    fs::remove(PathOf("a.kvk"));
    std::vector<const TPatient*> all;
    manager.ForEachPatient([&all](const TPatient& p) { all.push_back(&p); });
    log.Take();
    for (const TPatient* p : all)
        EXPECT_TRUE(manager.DeletePatient(p));
    // A record whose file is already gone and a record that never had one are both removed.
    EXPECT_THAT(log.Take(), ElementsAre("removed a.kvk", "removed :card:"));
    EXPECT_EQ(manager.PatientCount(), 0u);
}

TEST_F(DataManagerTest, ClearPatientListAnnouncesTheClearWhileTheRecordsExist) {
    Put("a.kvk", *MakeKVK(clock_, "Abel"));
    Put("b.kvk", *MakeKVK(clock_, "Berg"));
    int clears = 0;
    {
        TDataManager manager(clock_);
        {
            EventLog log(manager);
            ASSERT_TRUE(manager.SetFolder(Folder(), true));
            log.Take();
            manager.ClearPatientList();
            // The clear event carries the count while the two records still exist; afterwards the
            // count is 0.
            EXPECT_THAT(log.Take(), ElementsAre("clear 2"));
            EXPECT_EQ(manager.CountText(), "0");
        }
        // Reloading without the log fills the list again with the two records.
        manager.Reload(false);
        // The handler is set only now, so it sees just the clear done by the destructor.
        manager.OnClear = [&clears](TDataManager& sender) {
            clears += static_cast<int>(sender.PatientCount());
        };
    }
    EXPECT_EQ(clears, 2); // destroying the manager clears its list
}

TEST(DataManagerValueOfLineTest, TextAfterTheFirstEqualsSignTrimmed) {
    // The value is the text after the first '=', with spaces, tabs and carriage returns trimmed at
    // both ends; a line without '=' gives an empty value.
    EXPECT_EQ(TDataManager::ValueOfLine("Name= Muster=Mann \r"), "Muster=Mann");
    EXPECT_EQ(TDataManager::ValueOfLine("Name"), "");
    EXPECT_EQ(TDataManager::ValueOfLine("=\t"), "");
}

} // namespace
} // namespace orvena
