/*
 * Shared helpers for the store tests. StoreTest gives each test its own scratch folder with an
 * "export" subfolder and removes it afterwards. MakeKVK and MakeEGK build records, Put writes
 * their record-file bytes into the folder, and Names and FileNames list what is on disk and what
 * the manager holds. EventLog hooks every callback the data manager offers and records each event
 * as a line of text. It unhooks them when destroyed, so the manager must still exist at that
 * point.
 */
#pragma once

// Shared pieces of the store tests: a scratch folder, records to store, and
// a log of the data manager's events.

#include "records/data_manager.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "support/fixed_clock.h"
#include "support/kvk_template_builder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace orvena::store_test {

namespace fs = std::filesystem;

inline TDateTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    TDateTime value = 0;
    EXPECT_TRUE(TryEncodeDateTime(year, month, day, hour, minute, second, value));
    return value;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

// Replaces any existing content.
inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A KVK read of a person named `name` at `readDate` (the clock's time when 0).
inline std::unique_ptr<TKVKPatient> MakeKVK(const Clock& clock, std::string_view name,
                                            TDateTime readDate = 0) {
    // The name is set on the standard template before it is built. A readDate of 0 keeps the
    // clock's time.
    auto record = std::make_unique<TKVKPatient>(kCardFileName, clock);
    EXPECT_TRUE(
        record->LoadFromCardData(test::KVKTemplateBuilder::Standard().Set(0x87, name).Build()));
    if (readDate != 0)
        record->SetReadDate(readDate);
    return record;
}

inline const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"ISO-8859-15\"?>";

// An eGK read of a person with surname `nachname` (document bytes).
inline std::unique_ptr<TEGKPatient> MakeEGK(const Clock& clock, std::string_view nachname,
                                            TDateTime readDate) {
    // Personal data with a fixed ID, birth date and first name. Only the surname varies between
    // records.
    const std::string pd = kDeclaration +
                           "<UC_PersoenlicheVersichertendatenXML><Versicherter>"
                           "<Versicherten_ID>X110411675</Versicherten_ID><Person>"
                           "<Geburtsdatum>19640812</Geburtsdatum><Vorname>Erika</Vorname>"
                           "<Nachname>" +
                           std::string(nachname) +
                           "</Nachname><Geschlecht>W</Geschlecht></Person></Versicherter>"
                           "</UC_PersoenlicheVersichertendatenXML>";
    const std::string vd =
        kDeclaration + "<UC_allgemeineVersicherungsdatenXML><Versicherter><Versicherungsschutz>"
                       "<Beginn>20200101</Beginn><Kostentraeger><Kostentraegerkennung>109500969"
                       "</Kostentraegerkennung><Name>Kasse</Name></Kostentraeger>"
                       "</Versicherungsschutz></Versicherter></UC_allgemeineVersicherungsdatenXML>";
    auto record = std::make_unique<TEGKPatient>(kCardFileName, clock);
    // The GD text is the same two bytes the record-file tests use.
    EXPECT_TRUE(record->SetXmlData(pd, vd, "\x6A\x82", readDate));
    return record;
}

// A folder of its own for each test, removed afterwards.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The name combines the process id and the test name, so parallel runs and different tests
        // never share a folder. remove_all clears what an earlier run with the same name left
        // behind.
        root_ = fs::temp_directory_path() /
                ("orvena-store-" + std::to_string(::getpid()) + "-" + info->name());
        fs::remove_all(root_);
        fs::create_directories(root_);
        folder_ = root_ / "export";
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        // Restores the owner's rights in case a test removed them, so remove_all can enter the
        // folder. Errors are ignored so teardown never throws.
        fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    // The folder as text with a trailing '/'.
    std::string Folder() const { return folder_.string() + "/"; }
    fs::path PathOf(std::string_view diskName) const { return folder_ / diskName; }

    // Every name in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        // directory_iterator gives no fixed order, so the names are sorted before they are
        // compared.
        std::sort(names.begin(), names.end());
        return names;
    }

    // The record files a record would be written as, put there directly.
    void Put(std::string_view diskName, const TPatient& record) {
        WriteBytes(PathOf(diskName), RecordFileBytes(record));
    }

    // The manager's records, by file name, in list order.
    static std::vector<std::string> FileNames(const TDataManager& manager) {
        std::vector<std::string> names;
        manager.ForEachPatient([&names](const TPatient& p) { names.push_back(p.FileName()); });
        return names;
    }

    // The last day of a quarter, late in the afternoon.
    test::FixedClock clock_{At(2026, 3, 31, 17, 45, 30)};
    fs::path root_;
    fs::path folder_;
};

// The data manager's events as lines, in the order they came.
class EventLog {
public:
    // Each callback appends one line. The loaded and failed events take their name from the
    // manager's LastFileLoad().
    explicit EventLog(TDataManager& manager) : manager_(manager) {
        manager.OnLoadStart = [this](int count) {
            lines.push_back("start " + std::to_string(count));
        };
        manager.OnClear = [this](TDataManager& sender) {
            lines.push_back("clear " + std::to_string(sender.PatientCount()));
        };
        manager.OnFileLoaded = [this](TDataManager& sender) {
            lines.push_back("loaded " + sender.LastFileLoad().diskName);
        };
        manager.OnFileFailed = [this](TDataManager& sender) {
            lines.push_back("failed " + sender.LastFileLoad().diskName);
        };
        manager.OnPatientAdded = [this](TPatient& record, bool isNew) {
            lines.push_back("added " + record.FileName() + (isNew ? " new" : ""));
        };
        manager.OnLoadDone = [this](TDataManager&) { lines.push_back("done"); };
        manager.OnPatientRemoved = [this](TPatient& record) {
            lines.push_back("removed " + record.FileName());
        };
    }

    // A manager that outlives the log (it clears its list when destroyed)
    // must not call into it.
    ~EventLog() {
        manager_.OnLoadStart = nullptr;
        manager_.OnClear = nullptr;
        manager_.OnFileLoaded = nullptr;
        manager_.OnFileFailed = nullptr;
        manager_.OnPatientAdded = nullptr;
        manager_.OnLoadDone = nullptr;
        manager_.OnPatientRemoved = nullptr;
    }
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // Returns the lines so far and empties the log, so each check sees only the events since the
    // last Take.
    std::vector<std::string> Take() { return std::exchange(lines, {}); }

    std::vector<std::string> lines;

private:
    // Needed by the destructor to unhook the callbacks, so the manager must outlive the log.
    TDataManager& manager_;
};

} // namespace orvena::store_test
