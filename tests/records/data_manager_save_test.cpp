// Writing record files: names, counters, atomicity and failures.
#include "decode/text.h"
#include "records/data_manager.h"
#include "records/export_folder_names.h"
#include "records/record_file.h"
#include "records/record_text.h"
#include "records/store_fixture.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace orvena {
namespace {

using namespace store_test;
using ::testing::ElementsAre;

using SaveTest = StoreTest;

// Everything of the Muster KVK file name before the five-digit counter and the extension.
constexpr std::string_view kMusterBase = "20260331_Muster_E_1234567_123456789012_";

// A save writes into a hidden file (leading ".orvena-", ending ".tmp") before it takes the final
// name; this matches such files.
bool IsTemporary(const std::string& name) {
    return name.starts_with(".orvena-") && name.ends_with(".tmp");
}

TEST_F(SaveTest, SavesUnderTheFirstFreeCounterWithTheFileLines) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto kvk = MakeKVK(clock_, "Muster");
    // Saving the same record twice takes the next free counter each time and renames the record to
    // match.
    EXPECT_TRUE(manager.SaveKVK(kvk.get()));
    EXPECT_EQ(kvk->FileName(), std::string(kMusterBase) + "00001.kvk");
    EXPECT_TRUE(manager.SaveKVK(kvk.get()));
    EXPECT_EQ(kvk->FileName(), std::string(kMusterBase) + "00002.kvk");
    auto egk = MakeEGK(clock_, "Berg", At(2026, 3, 30, 9));
    EXPECT_TRUE(manager.SaveEGK(egk.get()));
    // The eGK record's name is built from its own read date and numbers; its counter starts at
    // 00001 again because the name before the counter differs.
    EXPECT_EQ(egk->FileName(), "20260330_Berg_E_109500969_X110411675_00001.egk");

    // Exactly these three files exist, so neither save left a temporary file behind.
    EXPECT_THAT(Names(), ElementsAre(egk->FileName(), std::string(kMusterBase) + "00001.kvk",
                                     std::string(kMusterBase) + "00002.kvk"));
    // Each file holds exactly what RecordFileBytes produces for its record.
    EXPECT_EQ(ReadBytes(PathOf(kvk->FileName())), RecordFileBytes(*kvk));
    EXPECT_EQ(ReadBytes(PathOf(egk->FileName())), RecordFileBytes(*egk));
    // The record is not added by saving.
    EXPECT_EQ(manager.PatientCount(), 0u);
    // A null record fails without touching the folder.
    EXPECT_FALSE(manager.SaveKVK(nullptr));
    EXPECT_FALSE(manager.SaveEGK(nullptr));
}

TEST_F(SaveTest, AnExistingFileIsNeverReplaced) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    const std::string first = std::string(kMusterBase) + "00001.kvk";
    // A foreign file under the first counter's name makes the save move on to 00002 and stay away
    // from that file.
    WriteBytes(PathOf(first), "someone else's file");
    auto kvk = MakeKVK(clock_, "Muster");
    EXPECT_TRUE(manager.SaveKVK(kvk.get()));
    EXPECT_EQ(kvk->FileName(), std::string(kMusterBase) + "00002.kvk");
    EXPECT_EQ(ReadBytes(PathOf(first)), "someone else's file");
}

// Another program may have stored a name in other letters; the new file
// must not become its twin, which the folder would keep apart but the
// program and practice software would not.
TEST_F(SaveTest, ANameTakenInOtherLettersCountsAsTaken) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto stored = MakeKVK(clock_, "Muster");
    // Upper-case form of the name the save would pick first, written as another program might have
    // stored it.
    const std::string upper = ToUpperAscii(std::string(kMusterBase) + "00001.kvk");
    Put(upper, *stored);
    // The reload makes the manager know the upper-case file as the record's file.
    ASSERT_TRUE(manager.Reload(true));
    ASSERT_EQ(manager.PatientCount(), 1u);

    auto kvk = MakeKVK(clock_, "Muster");
    ASSERT_TRUE(manager.SaveKVK(kvk.get()));
    // Counter 00001 counts as taken although the bytes on disk differ in case, so the new file
    // gets 00002.
    EXPECT_EQ(kvk->FileName(), std::string(kMusterBase) + "00002.kvk");
    EXPECT_THAT(Names(), ElementsAre(upper, std::string(kMusterBase) + "00002.kvk"));
}

TEST_F(SaveTest, WhenEveryCounterIsTakenTheSaveFails) {
    // 99999 files: on a memory file system where there is one, which
    // creates and removes them several times faster.
    fs::path folder = folder_;
    std::error_code error;
    // Uses /dev/shm only when it is a directory this process can write; otherwise the fixture's
    // folder. The process id keeps parallel runs apart.
    if (fs::is_directory("/dev/shm", error) && ::access("/dev/shm", W_OK) == 0) {
        folder = fs::path("/dev/shm") / ("orvena-counters-" + std::to_string(::getpid()));
        fs::remove_all(folder, error);
        fs::create_directories(folder);
    }
    // Creates all 99999 names, each new and empty through O_EXCL; PadLeft gives the five-digit
    // form, so 1 becomes 00001 and 99999 is the last counter.
    for (int counter = 1; counter <= 99999; ++counter) {
        const std::string name = std::string(kMusterBase) + PadLeft(counter) + ".kvk";
        const int fd =
            ::open((folder / name).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0) << name;
        ::close(fd);
    }
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(folder.string(), false));
    auto kvk = MakeKVK(clock_, "Muster");
    // With no counter free the save fails, the record keeps kCardFileName, the last file stays
    // empty and the count below shows no extra file.
    EXPECT_FALSE(manager.SaveKVK(kvk.get()));
    EXPECT_EQ(kvk->FileName(), kCardFileName);
    EXPECT_EQ(fs::file_size(folder / (std::string(kMusterBase) + "99999.kvk")), 0u);
    std::size_t count = 0;
    for (const auto& entry : fs::directory_iterator(folder)) {
        ++count;
        EXPECT_FALSE(IsTemporary(entry.path().filename().string()));
    }
    EXPECT_EQ(count, 99999u);
    // Only the folder made under /dev/shm is removed here.
    if (folder != folder_)
        fs::remove_all(folder, error);
}

TEST_F(SaveTest, AFailedWriteLeavesNoFileAndTheRecordUnnamed) {
    // Each case fails one step of a save with a typical errno, from opening the folder to the
    // final rename.
    const struct {
        FsStep step;
        int error;
    } cases[] = {
        {FsStep::OpenFolder, EACCES}, {FsStep::CreateTemp, EROFS}, {FsStep::WriteTemp, ENOSPC},
        {FsStep::SyncTemp, EIO},      {FsStep::Rename, EIO},
    };
    for (const auto& c : cases) {
        TDataManager manager(clock_);
        ASSERT_TRUE(manager.SetFolder(Folder(), false));
        // The hook returns the error for the chosen step and 0, meaning no fault, for every other
        // step.
        manager.SetFileFaults([c](FsStep step) { return step == c.step ? c.error : 0; });
        auto kvk = MakeKVK(clock_, "Muster");
        EXPECT_FALSE(manager.SaveKVK(kvk.get())) << static_cast<int>(c.step);
        EXPECT_EQ(kvk->FileName(), kCardFileName);
        // Whatever step fails, the folder stays empty: no record file and no temporary file.
        EXPECT_TRUE(Names().empty()) << static_cast<int>(c.step);
    }

    // Without a folder, and with a file where the folder should be.
    TDataManager manager(clock_);
    auto kvk = MakeKVK(clock_, "Muster");
    EXPECT_FALSE(manager.SaveKVK(kvk.get()));
    // The folder is created, then replaced by a regular file, so the next save fails at the
    // folder.
    ASSERT_TRUE(manager.SetFolder((root_ / "later").string(), false));
    fs::remove(root_ / "later");
    WriteBytes(root_ / "later", "x");
    EXPECT_FALSE(manager.SaveKVK(kvk.get()));
    EXPECT_EQ(kvk->FileName(), kCardFileName);
}

TEST_F(SaveTest, AFullFileSystemFailsTheSaveWithoutALeftover) {
    // A file size limit makes the kernel refuse the write as a full disk
    // would, also for root.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // SIGXFSZ is ignored so that writing past the limit fails with an error instead of killing
        // the child.
        std::signal(SIGXFSZ, SIG_IGN);
        // Soft and hard limit of 200 bytes per file.
        const rlimit limit{200, 200};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        TDataManager manager(clock_);
        manager.SetFolder(Folder(), false);
        auto kvk = MakeKVK(clock_, "Muster");
        ::_exit(manager.SaveKVK(kvk.get()) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save should fail";
    // The parent sees neither a record file nor a temporary file.
    EXPECT_TRUE(Names().empty());
}

TEST_F(SaveTest, AReadOnlyFolderFailsTheSave) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders; the injected faults cover it";
    // The owner may still list and enter the folder but cannot create files in it.
    fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto kvk = MakeKVK(clock_, "Muster");
    EXPECT_FALSE(manager.SaveKVK(kvk.get()));
    EXPECT_TRUE(Names().empty());
}

TEST_F(SaveTest, FileSystemsWithoutExclusiveRenameStillNeverReplaceAFile) {
    // No exclusive rename: a hard link takes the name. Neither: an empty
    // claim of the name is renamed over.
    const std::vector<std::pair<std::string, FsFaultHook>> systems = {
        {"link", [](FsStep step) { return step == FsStep::Rename ? EINVAL : 0; }},
        {"claim",
         [](FsStep step) {
             // EINVAL on rename sends the save to the hard-link path; EPERM on the link as well
             // forces the empty-claim path.
             return step == FsStep::Rename ? EINVAL : step == FsStep::Link ? EPERM : 0;
         }},
    };
    for (const auto& [system, faults] : systems) {
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        const std::string first = std::string(kMusterBase) + "00001.kvk";
        WriteBytes(PathOf(first), "someone else's file");
        TDataManager manager(clock_);
        ASSERT_TRUE(manager.SetFolder(Folder(), false));
        manager.SetFileFaults(faults);
        auto kvk = MakeKVK(clock_, "Muster");
        // Under both fallbacks two saves get 00002 and 00003, as 00001 belongs to the foreign
        // file, which keeps its content.
        EXPECT_TRUE(manager.SaveKVK(kvk.get())) << system;
        EXPECT_TRUE(manager.SaveKVK(kvk.get())) << system;
        EXPECT_THAT(Names(), ElementsAre(first, std::string(kMusterBase) + "00002.kvk",
                                         std::string(kMusterBase) + "00003.kvk"))
            << system;
        EXPECT_EQ(ReadBytes(PathOf(first)), "someone else's file");
        EXPECT_EQ(ReadBytes(PathOf(kvk->FileName())), RecordFileBytes(*kvk)) << system;
    }
}

TEST_F(SaveTest, NamesAreUtf8OnDiskAndWindows1252InTheRecord) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    auto kvk = MakeKVK(clock_, "M}ller"); // DIN 66003 for ü
    ASSERT_TRUE(manager.SaveKVK(kvk.get()));
    // The record name holds the single-byte Windows-1252 form of the character.
    EXPECT_EQ(kvk->FileName(), "20260331_M\xFC"
                               "ller_E_1234567_123456789012_00001.kvk");
    // On disk the same character is stored as its two-byte UTF-8 form.
    EXPECT_THAT(Names(), ElementsAre("20260331_M\xC3\xBC"
                                     "ller_E_1234567_123456789012_00001.kvk"));

    // Names written by others: Latin-1 bytes (no UTF-8) and a character
    // Windows-1252 lacks both stay as their bytes.
    const std::string latin1 = "20260330_M\xFC"
                               "ller.kvk";
    const std::string polish = "20260329_\xC5\x81\xC3\xB3"
                               "d\xC5\xBA.kvk";
    Put(latin1, *MakeKVK(clock_, "Latin", At(2026, 3, 30)));
    Put(polish, *MakeKVK(clock_, "Polish", At(2026, 3, 29)));
    manager.Reload(true);
    // The record names of the two foreign files equal their disk bytes, unconverted.
    std::vector<std::string> names = FileNames(manager);
    std::sort(names.begin(), names.end());
    EXPECT_THAT(names, ElementsAre(polish, latin1, kvk->FileName()));

    // The list stays in step with the folder, and deleting hits the right file.
    manager.SyncWithFolder();
    EXPECT_EQ(manager.PatientCount(), 3u);
    const TPatient* latinRecord = nullptr;
    manager.ForEachPatient([&](const TPatient& p) {
        if (p.FileName() == latin1)
            latinRecord = &p;
    });
    // Deleting must map the record name back to the exact bytes on disk, or the Latin-1 file would
    // survive.
    ASSERT_TRUE(manager.DeletePatient(latinRecord));
    EXPECT_FALSE(fs::exists(PathOf(latin1)));
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(SaveTest, ANameTooLongForLinuxIsShortenedBeforeTheCounter) {
    TDataManager manager(clock_);
    ASSERT_TRUE(manager.SetFolder(Folder(), false));
    // 90 euro signs: three bytes each in UTF-8.
    auto egk = MakeEGK(clock_, std::string(90, '\x80'), At(2026, 3, 31, 8));
    // Precondition: the unshortened disk name really exceeds kMaxDiskNameBytes, or the test would
    // prove nothing.
    ASSERT_GT(DiskNameOf(egk->BuildFileName(1) + ".egk").size(), kMaxDiskNameBytes);
    ASSERT_TRUE(manager.SaveEGK(egk.get()));
    const std::string first = egk->FileName();
    ASSERT_TRUE(manager.SaveEGK(egk.get()));
    for (const std::string& name : Names()) {
        EXPECT_LE(name.size(), kMaxDiskNameBytes);
        // The date and at least one whole three-byte euro sign survive the shortening.
        EXPECT_TRUE(name.starts_with("20260331_\xE2\x82\xAC")) << name;
    }
    // The identifying numbers, counter and extension stay intact at the end of the first name.
    EXPECT_TRUE(first.ends_with("_E_109500969_X110411675_00001.egk")) << first;
    EXPECT_TRUE(egk->FileName().ends_with("_X110411675_00002.egk"));
    int loaded = 0;
    manager.OnFileLoaded = [&loaded](TDataManager&) { ++loaded; };
    manager.Reload(true);
    EXPECT_EQ(loaded, 2);
    // Both files load, but the second is refused as a copy of the same read.
    EXPECT_EQ(manager.PatientCount(), 1u); // the second file is a copy
}

TEST(RecordFileNamesTest, KindsConversionsAndFitting) {
    EXPECT_EQ(RecordKindOfName("a.kvk"), RecordKind::KVK);
    EXPECT_EQ(RecordKindOfName("A.EgK"), RecordKind::EGK);
    EXPECT_EQ(RecordKindOfName(".kvk"), RecordKind::KVK);
    // Only the final extension counts, in any letter case, and a bare ".kvk" counts too.
    EXPECT_EQ(RecordKindOfName("a.kvk.tmp"), std::nullopt);
    EXPECT_EQ(RecordKindOfName("kvk"), std::nullopt);

    EXPECT_EQ(DiskNameOf("\x80\xE4.kvk"), "\xE2\x82\xAC\xC3\xA4.kvk");
    EXPECT_EQ(RecordNameOf("\xE2\x82\xAC\xC3\xA4.kvk"), "\x80\xE4.kvk");
    // Every nonzero single byte survives the trip to the disk form and back.
    for (int byte = 1; byte < 256; ++byte) {
        const std::string name(1, static_cast<char>(byte));
        EXPECT_EQ(RecordNameOf(DiskNameOf(name)), name) << byte;
    }
    // Bytes that are not valid UTF-8 are kept as they are.
    EXPECT_EQ(RecordNameOf("\xFC.kvk"), "\xFC.kvk");

    const std::string shortName = "20260331_Muster_E_1_2_00001.kvk";
    // A name that already fits comes back unchanged.
    EXPECT_EQ(FitRecordFileName(shortName), shortName);
    // The longest part shrinks first, character by character, until it
    // matches the next; the date, the counter and the extension stay.
    const std::string longName =
        "20260331_" + std::string(200, 'a') + "_E_" + std::string(150, 'b') + "_00007.egk";
    const std::string fitted = FitRecordFileName(longName);
    // The 200 a's and 150 b's are cut down until the name is exactly at the limit.
    EXPECT_EQ(fitted.size(), kMaxDiskNameBytes);
    const auto as = std::count(fitted.begin(), fitted.end(), 'a');
    const auto bs = std::count(fitted.begin(), fitted.end(), 'b');
    // The two shrunk parts end within one character of each other.
    EXPECT_LE(std::abs(as - bs), 1);
    EXPECT_EQ(fitted, "20260331_" + std::string(static_cast<std::size_t>(as), 'a') + "_E_" +
                          std::string(static_cast<std::size_t>(bs), 'b') + "_00007.egk");
    // Shortening by whole three-byte characters can leave the disk name up to two bytes under the
    // limit, which the next two checks allow.
    const std::string euros = FitRecordFileName("20260331_" + std::string(120, '\x80') + "_1.kvk");
    EXPECT_LE(DiskNameOf(euros).size(), kMaxDiskNameBytes);
    EXPECT_GT(DiskNameOf(euros).size(), kMaxDiskNameBytes - 3);
    // The last kept character is a whole euro sign, followed by the untouched counter and
    // extension.
    EXPECT_TRUE(euros.ends_with("\x80_1.kvk"));
}

// Kills a writer at a chosen moment or at random and checks that the
// folder holds only whole record files (and maybe a hidden temporary one).
class CrashTest : public StoreTest {
protected:
    // Every non-temporary file must hold exactly the expected bytes, and a fresh manager must load
    // the folder without a single failure event.
    void ExpectOnlyWholeFiles(const std::string& expected) {
        for (const std::string& name : Names()) {
            if (IsTemporary(name))
                continue;
            EXPECT_EQ(ReadBytes(PathOf(name)), expected) << name;
        }
        TDataManager manager(clock_);
        ASSERT_TRUE(manager.SetFolder(Folder(), false));
        int failed = 0;
        manager.OnFileFailed = [&failed](TDataManager&) { ++failed; };
        manager.Reload(true);
        EXPECT_EQ(failed, 0);
    }
};

TEST_F(CrashTest, AWriterKilledBeforeTheRenameLeavesNoRecordFile) {
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        TDataManager manager(clock_);
        manager.SetFolder(Folder(), false);
        // At the rename step the hook tells the parent through the pipe and blocks, so the kill
        // lands after the temporary file is written but before it is renamed.
        manager.SetFileFaults([&pipeFds](FsStep step) {
            if (step == FsStep::Rename) {
                [[maybe_unused]] const ssize_t n = ::write(pipeFds[1], "r", 1);
                ::pause();
            }
            return 0;
        });
        auto egk = MakeEGK(clock_, "Muster", At(2026, 3, 31));
        manager.SaveEGK(egk.get());
        ::_exit(0);
    }
    char byte = 0;
    // Waits for the child's byte before killing it.
    ASSERT_EQ(::read(pipeFds[0], &byte, 1), 1);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);

    // Only the temporary file remains; no record file was created.
    const std::vector<std::string> names = Names();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_TRUE(IsTemporary(names[0])) << names[0];
    TDataManager manager(clock_);
    EventLog log(manager);
    ASSERT_TRUE(manager.SetFolder(Folder(), true));
    // Loading the folder ignores the temporary file: zero files are counted and nothing fails.
    EXPECT_THAT(log.Take(), ElementsAre("clear 0", "start 0", "done"));
    // The leftover is harmless to the next save.
    auto egk = MakeEGK(clock_, "Muster", At(2026, 3, 31));
    EXPECT_TRUE(manager.SaveEGK(egk.get()));
    // Counter 00001 is still free for the next save.
    EXPECT_EQ(egk->FileName(), "20260331_Muster_E_109500969_X110411675_00001.egk");
}

TEST_F(CrashTest, AWriterKilledAtRandomLeavesOnlyWholeFiles) {
    const auto kvk = MakeKVK(clock_, "Muster");
    const std::string expected = RecordFileBytes(*kvk);
    for (int round = 0; round < 3; ++round) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            TDataManager manager(clock_);
            manager.SetFolder(Folder(), false);
            // The child saves until it is killed.
            while (true) {
                auto record = MakeKVK(clock_, "Muster");
                manager.SaveKVK(record.get());
            }
        }
        // Let it write a few files, then kill it wherever it is.
        const std::size_t before = Names().size();
        // Waits up to about two seconds for three new files this round.
        for (int wait = 0; wait < 2000 && Names().size() < before + 3; ++wait)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        // Then a delay of 100, 800 or 1500 microseconds, so the kill hits the saving loop at
        // different steps.
        std::this_thread::sleep_for(std::chrono::microseconds(100 + 700 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
    }
    // At least three files per round over three rounds.
    EXPECT_GE(Names().size(), 9u);
    ExpectOnlyWholeFiles(expected);
}

} // namespace
} // namespace orvena
