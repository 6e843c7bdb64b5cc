// Input: the bytes of a record file. Whatever the reader accepts must survive
// being written and read back: the same record, and the same bytes again.
#include "records/record_file.h"

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <typeinfo>

namespace {

class FixedClock final : public orvena::Clock {
public:
    orvena::TDateTime Now() const override { return 46000.5; }
};

bool SameRecord(const orvena::TPatient& a, const orvena::TPatient& b) {
    if (const auto* kvk = dynamic_cast<const orvena::TKVKPatient*>(&a))
        return kvk->SameData(dynamic_cast<const orvena::TKVKPatient&>(b));
    return dynamic_cast<const orvena::TEGKPatient&>(a).SameData(
        dynamic_cast<const orvena::TEGKPatient&>(b));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view content(reinterpret_cast<const char*>(data), size);
    static const FixedClock clock;

    // Both readers see every input; each must refuse the other's header.
    const auto kvk = orvena::ReadKVKRecordFile(content, "fuzz.kvk", clock);
    const auto egk = orvena::ReadEGKRecordFile(content, "fuzz.egk", clock);
    if (kvk.record && egk.record)
        __builtin_trap();

    const auto load = orvena::ReadRecordFile(content, "fuzz", clock);
    if ((load.record != nullptr) != (kvk.record != nullptr || egk.record != nullptr))
        __builtin_trap();
    if (!load.record)
        return 0;

    const orvena::ByteString written = orvena::RecordFileBytes(*load.record);
    const auto again = orvena::ReadRecordFile(written, "fuzz", clock);
    if (!again.record)
        __builtin_trap();
    const orvena::TPatient& first = *load.record;
    const orvena::TPatient& second = *again.record;
    if (typeid(first) != typeid(second) || !SameRecord(first, second))
        __builtin_trap();
    if (orvena::RecordFileBytes(*again.record) != written)
        __builtin_trap();
    return 0;
}
