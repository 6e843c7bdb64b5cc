/*
 * Checks the settings store: values live in one text file under a key line, are read with a
 * default through ReadSetting* and are written through WriteSetting*. Each test runs in the
 * scratch folder from SettingsFolderTest, puts exact bytes into the store with WriteStore, and
 * compares the file byte for byte through StoreText after writes. A fault hook handed to the
 * constructor is called at each file-system step; it fails that step when it returns an errno, or
 * it can merely count steps. A TSettingsUpdate scope holds back the file write until the outermost
 * scope ends.
 */
#include "app/settings/settings_store.h"
#include "settings_fixture.h"

#include <cerrno>
#include <climits>
#include <sys/stat.h>

namespace orvena::settings_test {
namespace {

// The section line under which the program's values are kept; the files built here take their
// values from below it.
constexpr std::string_view kKeyLine = "[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]";

using SettingsStoreTest = SettingsFolderTest;

// Reading a missing file only falls back to each default, and the store's folder must still not
// exist afterwards.
TEST_F(SettingsStoreTest, MissingFileGivesDefaultsAndCreatesNothing) {
    const TSettingsStore store(storePath_.string());
    EXPECT_TRUE(ReadSettingBool(store, "CloseToTray", true));
    EXPECT_FALSE(ReadSettingBool(store, "StartMinimized", false));
    EXPECT_EQ(ReadSettingInt(store, "wpf", 65535), 65535);
    EXPECT_EQ(ReadSettingString(store, "ExportFolder", "fallback"), "fallback");
    EXPECT_FALSE(fs::exists(storePath_.parent_path()));
}

TEST_F(SettingsStoreTest, ValuesOfAnotherTypeOrMalformedGiveTheDefault) {
    // Only lines after the program's own key line count. A value read as another type, a dword
    // that is not exactly eight hex digits, a signed or binary value, a deletion, a string with an
    // unknown escape, a string with no closing quote or with text after it, and any line under
    // another key all give the default. Of two lines with the same name the later decides, so
    // Replaced reads as a string and not as a number.
    WriteStore(std::string("\"Stray\"=dword:00000001\n") + std::string(kKeyLine) +
               "\n"
               "\"CloseToTray\"=\"0\"\n"
               "\"ExportFolder\"=dword:00000001\n"
               "\"Short\"=dword:0000001\n"
               "\"Long\"=dword:000000001\n"
               "\"BadHex\"=dword:0000001g\n"
               "\"Signed\"=dword:-0000001\n"
               "\"Binary\"=hex:01,00,00,00\n"
               "\"Deleted\"=-\n"
               "\"UnknownEscape\"=\"C:\\Daten\"\n"
               "\"Unterminated\"=\"abc\n"
               "\"TextAfterString\"=\"abc\" x\n"
               "\"Replaced\"=dword:00000005\n"
               "\"Replaced\"=\"now a string\"\n"
               "[HKEY_CURRENT_USER\\Software\\Quentra\\Other]\n"
               "\"Elsewhere\"=dword:00000001\n");
    const TSettingsStore store(storePath_.string());
    // CloseToTray holds the string "0", which a bool read does not accept, so the default true
    // stays.
    EXPECT_TRUE(ReadSettingBool(store, "CloseToTray", true));
    EXPECT_EQ(ReadSettingString(store, "ExportFolder", "/default/"), "/default/");
    for (const char* name :
         {"Stray", "Short", "Long", "BadHex", "Signed", "Binary", "Deleted", "UnknownEscape",
          "Unterminated", "TextAfterString", "Replaced", "Elsewhere", "Missing"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ReadSettingInt(store, name, 42), 42);
        EXPECT_EQ(ReadSettingString(store, name, "d"),
                  name == std::string("Replaced") ? "now a string" : "d");
    }
}

TEST_F(SettingsStoreTest, ReadsHandEditedForms) {
    // An export with Windows line ends and a byte order mark, names and key
    // in another letter case, upper-case digits, blanks around the lines.
    const std::string body = "[hkey_current_user\\software\\QUENTRA\\orvena]\r\n"
                             "\"exportfolder\"=\"/home/anna/Orvena_Data/\"\r\n"
                             "  \"ExportActive\"=dword:00000000  \r\n"
                             "\"Section0\"=DWORD:000000A0\r\n"
                             "\"Section1\"=dword:FFFFFFFF";
    // The same text is read with and without a leading UTF-8 byte order mark. The key line, the
    // names and the word DWORD match in any letter case, and the last line needs no line end.
    // Dwords are 32-bit two's complement, so 000000A0 gives 160 and FFFFFFFF gives -1.
    for (const std::string& text : {body, "\xEF\xBB\xBF" + body}) {
        WriteStore(text);
        const TSettingsStore store(storePath_.string());
        EXPECT_EQ(ReadSettingString(store, "ExportFolder", ""), "/home/anna/Orvena_Data/");
        EXPECT_FALSE(ReadSettingBool(store, "ExportActive", true));
        EXPECT_EQ(ReadSettingInt(store, "Section0", 0), 160);
        EXPECT_EQ(ReadSettingInt(store, "Section1", 0), -1);
    }
}

TEST_F(SettingsStoreTest, EveryTypeSurvivesARoundTrip) {
    const std::vector<std::pair<std::string, int>> numbers = {{"Zero", 0},      {"One", 1},
                                                              {"MinusOne", -1}, {"Min", INT_MIN},
                                                              {"Max", INT_MAX}, {"Mark", 65535}};
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"Empty", ""},
        {"Path", "/home/anna/Orvena_Data/"},
        {"Quotes", "C:\\Daten\\\"x\"\\"},
        {"Lines", "one\ntwo\r\nthree\r"},
        {"Umlauts", "/home/j\xC3\xBCrgen/Daten \xC3\x84/"},
    };
    {
        // Outside an update each write replaces the file at once, so nothing is pending once the
        // writes are done.
        TSettingsStore store(storePath_.string());
        for (const auto& [name, value] : numbers)
            WriteSettingInt(store, name, value);
        for (const auto& [name, value] : texts)
            WriteSettingString(store, name, value);
        WriteSettingBool(store, "Yes", true);
        WriteSettingBool(store, "No", false);
        // The stored text ends at the zero byte, so only "ab" comes back.
        WriteSettingString(store, "Zero byte", std::string("ab\0cd", 5));
        EXPECT_FALSE(store.HasPendingChanges());
    }
    const TSettingsStore store(storePath_.string());
    for (const auto& [name, value] : numbers)
        EXPECT_EQ(ReadSettingInt(store, name, 7), value) << name;
    for (const auto& [name, value] : texts)
        EXPECT_EQ(ReadSettingString(store, name, "?"), value) << name;
    EXPECT_TRUE(ReadSettingBool(store, "Yes", false));
    EXPECT_FALSE(ReadSettingBool(store, "No", true));
    // A bool is stored as a dword of 0 or 1, so it also reads as an int.
    EXPECT_EQ(ReadSettingInt(store, "Yes", 0), 1);
    EXPECT_EQ(ReadSettingString(store, "Zero byte", ""), "ab");

    // The text form itself, as an export writes it; the line break is escaped.
    const std::string text = StoreText();
    // The first value written follows the key line directly. Dwords use eight lower-case hex
    // digits, and negatives appear as their 32-bit pattern, so INT_MIN gives 80000000. Backslash
    // and quote are escaped with a backslash, and CR and LF become \r and \n.
    EXPECT_TRUE(text.starts_with(std::string(kKeyLine) + "\n\"Zero\"=dword:00000000\n")) << text;
    for (const char* line :
         {"\n\"MinusOne\"=dword:ffffffff\n", "\n\"Mark\"=dword:0000ffff\n",
          "\n\"Min\"=dword:80000000\n", "\n\"Quotes\"=\"C:\\\\Daten\\\\\\\"x\\\"\\\\\"\n",
          "\n\"Lines\"=\"one\\ntwo\\r\\nthree\\r\"\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in " << text;
}

TEST_F(SettingsStoreTest, TheLastOfSeveralLinesWinsAndAWriteLeavesOne) {
    // Two sections of the key, holding X and then x: names match in any letter case and the last
    // line wins, giving 3.
    WriteStore(std::string(kKeyLine) +
               "\n\"X\"=dword:00000001\n\"Other\"=dword:00000002\n\n"
               "[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n\"x\"=dword:00000003\n");
    TSettingsStore store(storePath_.string());
    EXPECT_EQ(ReadSettingInt(store, "X", 0), 3);
    // The write drops the earlier duplicate and rewrites the last line in place, with the name
    // spelled as now given; the other lines and the blank line stay as they were.
    WriteSettingInt(store, "X", 7);
    EXPECT_EQ(StoreText(),
              std::string(kKeyLine) +
                  "\n\"Other\"=dword:00000002\n\n"
                  "[HKEY_CURRENT_USER\\Software\\Quentra\\Orvena]\n\"X\"=dword:00000007\n");
    EXPECT_EQ(ReadSettingInt(TSettingsStore(storePath_.string()), "X", 0), 7);
}

TEST_F(SettingsStoreTest, LinesTheProgramDoesNotKnowAreKept) {
    struct Case {
        std::string before;
        std::string after;
    };
    // Text around the key that the store does not parse, including another key's binary value
    // continued over two lines.
    const std::string foreign = "Settings of this machine\n\n"
                                "; written by hand\n"
                                "[HKEY_CURRENT_USER\\Software\\Quentra\\Other]\n"
                                "\"Blob\"=hex:01,02,\\\n"
                                "  03,04\n";
    const std::vector<Case> cases = {
        // Values replaced in place, new ones at the end of the key's section
        // (before the blank line that separates it from the next), the
        // continuation of a replaced binary value gone with it.
        {foreign + "\n" + std::string(kKeyLine) +
             "\n\"ExportActive\"=dword:00000001\ngarbage line\n"
             "\"Section0\"=hex:00,\\\n  01\n\n[HKEY_LOCAL_MACHINE\\Next]\n\"A\"=\"b\"",
         foreign + "\n" + std::string(kKeyLine) +
             "\n\"ExportActive\"=dword:00000000\ngarbage line\n"
             "\"Section0\"=dword:00000050\n\"New\"=\"v\"\n\n[HKEY_LOCAL_MACHINE\\Next]\n\"A\"="
             "\"b\""},
        // No section of the key yet: one is added after a blank line.
        {foreign,
         foreign + "\n" + std::string(kKeyLine) +
             "\n\"ExportActive\"=dword:00000000\n\"Section0\"=dword:00000050\n\"New\"=\"v\"\n"},
        // Windows line ends stay, and new lines follow them.
        {std::string(kKeyLine) + "\r\n; note\r\n\"ExportActive\"=dword:00000001\r\n",
         std::string(kKeyLine) + "\r\n; note\r\n\"ExportActive\"=dword:00000000\r\n"
                                 "\"Section0\"=dword:00000050\r\n\"New\"=\"v\"\r\n"},
        // A byte order mark stays.
        {"\xEF\xBB\xBF; only a comment",
         "\xEF\xBB\xBF; only a comment\n\n" + std::string(kKeyLine) +
             "\n\"ExportActive\"=dword:00000000\n\"Section0\"=dword:00000050\n\"New\"=\"v\"\n"},
    };
    for (const Case& c : cases) {
        WriteStore(c.before);
        TSettingsStore store(storePath_.string());
        {
            // The three writes inside the update reach the file together when the update ends, in
            // the order they were made.
            const TSettingsUpdate update(store);
            WriteSettingBool(store, "ExportActive", false);
            WriteSettingInt(store, "Section0", 80);
            WriteSettingString(store, "New", "v");
        }
        EXPECT_EQ(StoreText(), c.after);
    }
}

TEST_F(SettingsStoreTest, AFailedWriteLeavesTheOldFileAndNoTemporaryFile) {
    const std::string old = std::string(kKeyLine) + "\n\"ExportActive\"=dword:00000001\n";
    // Each step of writing the file is failed in turn with ENOSPC while every other step succeeds.
    for (const SettingsFsStep step :
         {SettingsFsStep::CreateFolder, SettingsFsStep::CreateTemp, SettingsFsStep::WriteTemp,
          SettingsFsStep::SyncTemp, SettingsFsStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(step));
        WriteStore(old);
        bool failing = true;
        const SettingsFaultHook faults = [&](SettingsFsStep at) {
            return failing && at == step ? ENOSPC : 0;
        };
        // The hook is passed by pointer and consulted while the store works, so clearing failing
        // later lets the next write through.
        TSettingsStore store(storePath_.string(), &faults);
        WriteSettingBool(store, "ExportActive", false);
        EXPECT_EQ(StoreText(), old);
        // Only the store file is left in its folder, so the temporary file is removed whichever
        // step failed.
        EXPECT_EQ(StoreFolderNames(), std::vector<std::string>{"Orvena.reg"});
        // The value holds for this run and is written with the next success.
        EXPECT_FALSE(ReadSettingBool(store, "ExportActive", true));
        EXPECT_TRUE(store.HasPendingChanges());
        failing = false;
        // This successful write also carries the value still pending from the failed one.
        WriteSettingInt(store, "Section0", 80);
        EXPECT_FALSE(store.HasPendingChanges());
        EXPECT_EQ(StoreText(),
                  std::string(kKeyLine) +
                      "\n\"ExportActive\"=dword:00000000\n\"Section0\"=dword:00000050\n");
        EXPECT_EQ(StoreFolderNames(), std::vector<std::string>{"Orvena.reg"});
    }
}

TEST_F(SettingsStoreTest, AStoreThatCannotBeReadIsNeverOverwritten) {
    const std::string old = std::string(kKeyLine) + "\n\"Keep\"=\"me\"\n";
    WriteStore(old);
    bool failing = false;
    const SettingsFaultHook faults = [&](SettingsFsStep at) {
        return failing && at == SettingsFsStep::Read ? EIO : 0;
    };
    TSettingsStore store(storePath_.string(), &faults);
    // The store was opened while reads worked. Failing only now shows that a write reads the file
    // again first, and gives up when that read fails, keeping the change pending.
    failing = true;
    WriteSettingInt(store, "Section0", 80);
    EXPECT_EQ(StoreText(), old);
    EXPECT_TRUE(store.HasPendingChanges());

    // A folder in the store's place: defaults, and the folder stays.
    fs::remove(storePath_);
    fs::create_directory(storePath_);
    // A folder at the store path can be neither read nor replaced: reads give defaults, and a
    // write leaves the folder in place and keeps the change pending.
    TSettingsStore blocked(storePath_.string());
    EXPECT_EQ(ReadSettingInt(blocked, "Section0", 160), 160);
    WriteSettingInt(blocked, "Section0", 80);
    EXPECT_TRUE(fs::is_directory(storePath_));
    EXPECT_TRUE(blocked.HasPendingChanges());
}

TEST_F(SettingsStoreTest, MissingFoldersAreCreatedPrivately) {
    // Two folder levels below the configuration home that do not exist yet.
    const fs::path deep = configHome_ / "not" / "yet";
    const std::string path = SettingsStorePathIn(deep.string());
    TSettingsStore store(path);
    WriteSettingString(store, "ExportFolder", "/data/");
    EXPECT_EQ(ReadSettingString(TSettingsStore(path), "ExportFolder", ""), "/data/");
    struct stat info {};
    ASSERT_EQ(::stat((deep / "Quentra").c_str(), &info), 0);
    // Folders made by the store are private to the owner (0700), and the file gets 0600.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A replaced store keeps the mode it was given.
    ::chmod(path.c_str(), 0644);
    // The rewrite after chmod keeps 0644, so the mode comes from the existing file rather than
    // being reset.
    WriteSettingInt(store, "Section0", 80);
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(SettingsStoreTest, ALinkedStoreKeepsItsLinkAndItsTargetIsReplaced) {
    const fs::path target = configHome_ / "dotfiles" / "Orvena.reg";
    WriteBytes(target, std::string(kKeyLine) + "\n\"ExportActive\"=dword:00000001\n");
    fs::create_directories(storePath_.parent_path());
    // A relative link, resolved from the store's folder into the sibling dotfiles folder.
    fs::create_symlink("../dotfiles/Orvena.reg", storePath_);
    TSettingsStore store(storePath_.string());
    EXPECT_TRUE(ReadSettingBool(store, "ExportActive", false));
    WriteSettingBool(store, "ExportActive", false);
    EXPECT_TRUE(fs::is_symlink(storePath_));
    EXPECT_EQ(ReadBytes(target), std::string(kKeyLine) + "\n\"ExportActive\"=dword:00000000\n");
    // No temporary file is left in the link's folder, which holds only the link.
    EXPECT_EQ(StoreFolderNames(), std::vector<std::string>{"Orvena.reg"});

    // A link to a file not made yet: the file is made where the link points.
    fs::remove(target);
    WriteSettingBool(store, "ExportActive", true);
    EXPECT_TRUE(fs::is_symlink(storePath_));
    EXPECT_EQ(ReadBytes(target), std::string(kKeyLine) + "\n\"ExportActive\"=dword:00000001\n");
}

TEST_F(SettingsStoreTest, EditsMadeByHandWhileRunningSurviveAWrite) {
    TSettingsStore store(storePath_.string());
    WriteSettingBool(store, "ExportActive", false);
    // An edit made behind the store's back while it is open adds ExportFolder.
    WriteStore(StoreText() + "\"ExportFolder\"=\"/by/hand/\"\n");
    // This write reads the file afresh, keeps the hand-made line and adds Section0 after it; the
    // store then reads the new value too.
    WriteSettingInt(store, "Section0", 80);
    EXPECT_EQ(StoreText(), std::string(kKeyLine) +
                               "\n\"ExportActive\"=dword:00000000\n\"ExportFolder\"=\"/by/hand/\"\n"
                               "\"Section0\"=dword:00000050\n");
    EXPECT_EQ(ReadSettingString(store, "ExportFolder", ""), "/by/hand/");
}

TEST_F(SettingsStoreTest, AnUpdateWritesTheFileOnce) {
    // The hook fails nothing and only counts the Rename steps, to tell how often the file is
    // replaced.
    int renames = 0;
    const SettingsFaultHook count = [&](SettingsFsStep at) {
        renames += at == SettingsFsStep::Rename ? 1 : 0;
        return 0;
    };
    TSettingsStore store(storePath_.string(), &count);
    {
        const TSettingsUpdate outer(store);
        WriteSettingInt(store, "A", 1);
        {
            const TSettingsUpdate inner(store);
            WriteSettingInt(store, "B", 2);
        }
        // Neither the writes nor the end of the inner update touch the file; only the end of the
        // outermost update does.
        EXPECT_EQ(renames, 0);
        EXPECT_FALSE(fs::exists(storePath_));
    }
    EXPECT_EQ(renames, 1);
    EXPECT_EQ(StoreText(),
              std::string(kKeyLine) + "\n\"A\"=dword:00000001\n\"B\"=dword:00000002\n");
}

TEST(SettingsStorePathTest, LivesInTheConfigurationFolder) {
    // The path adds a folder and the file name below the configuration home, and an empty home
    // gives an empty path.
    EXPECT_EQ(SettingsStorePathIn("/home/anna/.config"), "/home/anna/.config/Quentra/Orvena.reg");
    EXPECT_EQ(SettingsStorePathIn(""), "");
    // Without a configuration folder nothing is read and writes go nowhere.
    TSettingsStore store("");
    WriteSettingInt(store, "A", 1);
    EXPECT_EQ(ReadSettingInt(store, "A", 0), 1);
    EXPECT_TRUE(store.HasPendingChanges());
}

} // namespace
} // namespace orvena::settings_test
