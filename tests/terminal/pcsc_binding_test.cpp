/*
 * Checks the raw PC/SC binding: the splitter for NUL-separated reader lists, the control-code
 * formula, and loading the library named by ORVENA_PCSC_LIBRARY. While nothing is loaded, calls
 * return a value that PCSCCode maps to kInternalError.
 */
#include "terminal/fake_pcsc_fixture.h"
#include "terminal/pcsc_raw.h"

#include <gtest/gtest.h>

namespace orvena {
namespace {

TEST(MultiStringToList, SplitsSkipsEmptyEntriesAndRejectsUnterminatedBuffers) {
    struct Case {
        std::string_view bytes;
        int result;
        std::vector<std::string> entries;
    };
    using namespace std::string_view_literals;
    const Case cases[] = {
        {"A\0B\0\0"sv, 0, {"A", "B"}},
        {"\0"sv, 0, {}},
        {"A"sv, -1, {}},
        {""sv, 0, {}},
        {"A\0B\0"sv, -1, {}},
        {"AB"sv, -1, {}},
        {"A\0\0B\0\0"sv, 0, {"A", "B"}},
        {"\0\0"sv, 0, {}},
        {"Reader One 00 00\0Reader Two 00 01\0\0"sv, 0, {"Reader One 00 00", "Reader Two 00 01"}},
    };
    for (const auto& c : cases) {
        // Seeding the list with "stale" shows it is cleared on every outcome. For example,
        // "A\0B\0" fails with -1 and still leaves the list empty, because the last entry needs its
        // own NUL and the buffer also needs a closing one.
        std::vector<std::string> list = {"stale"};
        EXPECT_EQ(MultiStringToList(c.bytes.data(), c.bytes.size(), &list), c.result) << c.bytes;
        EXPECT_EQ(list, c.entries) << c.bytes;
    }
    EXPECT_EQ(MultiStringToList("A\0\0", 3, nullptr), -1);
    std::vector<std::string> list = {"stale"};
    // A null buffer counts as an empty list, not an error, whatever length is passed.
    EXPECT_EQ(MultiStringToList(nullptr, 5, &list), 0);
    EXPECT_TRUE(list.empty());
}

TEST(PCSCBinding, ControlCodeUsesTheServiceFormula) {
    // 3500 is 0xDAC, so the expected code is 0x42000000 plus the argument.
    EXPECT_EQ(TPCSCRaw::ControlCode(3500), 0x42000DACu);
}

TEST(PCSCBinding, LoadResultsAndTheUnboundCode) {
    test::FakePCSC::Bind();
    TPCSCRaw raw;
    SCARDCONTEXT context = 0;
    EXPECT_EQ(PCSCCode(raw.SCardEstablishContext(pcsc::kScopeSystem, nullptr, nullptr, &context)),
              pcsc::kInternalError);
    EXPECT_EQ(PCSCCode(raw.SCardCancel(1)), pcsc::kInternalError);

    setenv("ORVENA_PCSC_LIBRARY", "/nonexistent/libpcsclite.so.1", 1);
    // Load tells a library that cannot be opened (1) apart from the incomplete fake (2); both
    // leave the binding unbound.
    EXPECT_EQ(raw.Load(), 1);
    EXPECT_FALSE(raw.Loaded());

    setenv("ORVENA_PCSC_LIBRARY", FAKE_PCSC_INCOMPLETE_PATH, 1);
    EXPECT_EQ(raw.Load(), 2);
    EXPECT_FALSE(raw.Loaded());
    EXPECT_EQ(PCSCCode(raw.SCardReleaseContext(1)), pcsc::kInternalError);

    setenv("ORVENA_PCSC_LIBRARY", FAKE_PCSC_PATH, 1);
    EXPECT_EQ(raw.Load(), 0);
    EXPECT_TRUE(raw.Loaded());
    EXPECT_EQ(raw.SCardEstablishContext(pcsc::kScopeSystem, nullptr, nullptr, &context), 0);
    EXPECT_EQ(raw.SCardReleaseContext(context), 0);
    EXPECT_TRUE(raw.Unload());
    // Unload is true only when something was loaded, so a second call returns false.
    EXPECT_FALSE(raw.Unload());
    EXPECT_EQ(PCSCCode(raw.SCardReleaseContext(context)), pcsc::kInternalError);
}

} // namespace
} // namespace orvena
