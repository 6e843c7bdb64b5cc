/*
 * Gives the settings tests a fresh folder to act as the configuration home, plus helpers that put
 * exact bytes into the store file and read them back. SetUp makes a unique folder and derives the
 * store path from it through SettingsStorePathIn, so each test starts with no store at all.
 * TearDown deletes the folder with everything in it.
 */
#pragma once

// A scratch configuration folder for the settings tests, removed afterwards.

#include "app/settings/settings_store.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace orvena::settings_test {

namespace fs = std::filesystem;

// A file that cannot be opened inserts nothing into the string stream, so a missing file reads as
// an empty string.
inline std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

class SettingsFolderTest : public testing::Test {
protected:
    void SetUp() override {
        std::string name = (fs::temp_directory_path() / "orvena-settings-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place, which is why it needs the string's writable
        // buffer; a null result means no folder was made.
        ASSERT_NE(::mkdtemp(name.data()), nullptr);
        configHome_ = name;
        storePath_ = SettingsStorePathIn(configHome_.string());
    }
    void TearDown() override { fs::remove_all(configHome_); }

    void WriteStore(std::string_view text) const { WriteBytes(storePath_, text); }
    std::string StoreText() const { return ReadBytes(storePath_); }
    // The names in the store's folder, sorted: a left-over temporary file shows here.
    std::vector<std::string> StoreFolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(storePath_.parent_path()))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path configHome_;
    fs::path storePath_;
};

} // namespace orvena::settings_test
