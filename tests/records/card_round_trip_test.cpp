// A card read through the simulator becomes a record file that reads back
// into the same record: the path a card takes at the reception desk.
#include "decode/egk_card.h"
#include "decode/kvk_card.h"
#include "records/egk_patient.h"
#include "records/kvk_patient.h"
#include "records/record_file.h"
#include "records/record_text.h"
#include "support/fixed_clock.h"
#include "tools/cardsim/core/sample_cards.h"
#include "tools/cardsim/core/simulated_egk.h"
#include "tools/cardsim/core/simulated_kvk.h"
#include "tools/cardsim/core/simulated_reader.h"
#include "tools/common/read_input.h"

#include <gtest/gtest.h>

namespace orvena {
namespace {

// Root folder of the test data, set at build time through ORVENA_TEST_DATA; every fixture name
// below is a path relative to it.
const std::string kData = ORVENA_TEST_DATA;

// A fixture that cannot be read fails the current test through EXPECT_TRUE and returns an empty
// byte string, so the case runs on and fails later instead of stopping here.
ByteString Fixture(const std::string& name) {
    std::string error;
    auto content = tool::ReadInput(kData + "/" + name, error);
    EXPECT_TRUE(content) << error;
    return content.value_or("");
}

// The moment the fixed clock reports; every record read in these tests must carry it as its read
// date.
TDateTime ReadMoment() {
    TDateTime value = 0;
    TryEncodeDateTime(2026, 12, 5, 14, 7, 9, value);
    return value;
}

// What the controller does with a card in a reader, minus the reader.
std::unique_ptr<TEGKPatient> ReadEGK(cardsim::SimulatedCard& card, const Clock& clock) {
    cardsim::SimulatedReader reader(card);
    TeGKCard egk(nullptr);
    // The card object reaches the simulator only through this callback, so each command goes
    // through the simulated reader instead of a PC/SC reader.
    egk.OnTransmit = reader.TransmitCallback();
    EXPECT_TRUE(egk.SelectApplication());
    ByteString texts[3];
    const int kinds[] = {TeGKCard::kPersonalData, TeGKCard::kInsuranceData,
                         TeGKCard::kProtectedData};
    // Reads the personal, insurance and protected documents in that order; each text has its lines
    // trimmed and joined before it goes to SetXmlData as the first, second and third argument.
    for (int i = 0; i < 3; ++i) {
        std::uint16_t statusWord = 0;
        EXPECT_EQ(egk.ReadDocument(kinds[i], texts[i], statusWord), TeGKCard::kOk);
        texts[i] = JoinTrimmedLines(texts[i]);
    }
    // The record starts under kCardFileName, the name a record has while no file holds it.
    auto record = std::make_unique<TEGKPatient>(kCardFileName, clock);
    EXPECT_TRUE(record->SetXmlData(texts[0], texts[1], texts[2], clock.Now()));
    return record;
}

template <typename Record>
void ExpectFileReadsBackTheSame(const Record& record, const Clock& clock) {
    // Serialises the record, parses the bytes back as a file of the usual date, name and counter
    // form, checks the type through dynamic_cast, then compares data, person and a second
    // serialisation.
    const ByteString file = RecordFileBytes(record);
    auto load = ReadRecordFile(file, "20261205_x_00001.rec", clock);
    ASSERT_TRUE(load.record) << DescribeRecordFileStatus(load.status);
    const auto* back = dynamic_cast<const Record*>(load.record.get());
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->SameData(record));
    EXPECT_TRUE(back->IsSamePerson(record));
    // Byte equality of the second serialisation shows the round trip neither lost nor reordered
    // anything.
    EXPECT_EQ(RecordFileBytes(*back), file);
}

TEST(CardRoundTrip, EGKCardsOfBothGenerationsWithAndWithoutProtectedData) {
    test::FixedClock clock(ReadMoment());
    struct Case {
        std::string pd, vd;
        std::optional<std::string> gvd;
    };
    // Two card generations, each with one set that has a protected document and one pkv set
    // without it.
    const Case cases[] = {
        {"egk/v52_pd.xml", "egk/v52_vd.xml", "egk/v52_gvd.xml"},
        {"egk/v52_pkv_pd.xml", "egk/v52_pkv_vd.xml", std::nullopt},
        {"egk/v50_pd.xml", "egk/v50_vd.xml", "egk/v50_gvd.xml"},
        {"egk/v50_pkv_pd.xml", "egk/v50_pkv_vd.xml", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pd);
        // protectedData stays nullopt unless the case names a file, so the simulated card then
        // holds no protected document.
        cardsim::EGKDocuments documents{Fixture(c.pd), Fixture(c.vd), std::nullopt};
        if (c.gvd)
            documents.protectedData = Fixture(*c.gvd);
        auto card = cardsim::SimulatedEGK::FromDocuments(documents);
        ASSERT_TRUE(card);
        auto record = ReadEGK(*card, clock);
        EXPECT_EQ(record->GetReadDate(), ReadMoment());
        // With a protected document the text starts as XML ("<?"); without one it starts with the
        // two bytes the test expects in its place. An empty text compares as "".
        EXPECT_EQ(record->GDText().empty() ? "" : record->GDText().substr(0, 2),
                  c.gvd ? "<?" : "\x6A\x82");
        ExpectFileReadsBackTheSame(*record, clock);
    }
}

TEST(CardRoundTrip, KVKReadByCommands) {
    test::FixedClock clock(ReadMoment());
    // The KVK card is built from the sample elements and read command by command through the same
    // reader callback path as the eGK.
    cardsim::SimulatedKVK card(cardsim::BuildKVKTemplate(cardsim::SampleKVKElements()));
    cardsim::SimulatedReader reader(card);
    TKVKCard kvk(nullptr);
    kvk.OnTransmit = reader.TransmitCallback();
    ASSERT_TRUE(kvk.SelectKVK());
    // ReadKVK fills the buffer and sets length to the bytes read; the record is parsed from
    // exactly that many.
    std::uint8_t buffer[256];
    std::size_t length = 0;
    ASSERT_TRUE(kvk.ReadKVK(buffer, length));
    TKVKPatient record(kCardFileName, clock);
    ASSERT_TRUE(record.LoadFromCardData(ByteView(reinterpret_cast<const char*>(buffer), length)));
    EXPECT_EQ(record.GetReadDate(), ReadMoment());
    ExpectFileReadsBackTheSame(record, clock);
}

} // namespace
} // namespace orvena
