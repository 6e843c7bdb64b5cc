/*
 * Hashes a record's decoded data and keeps a flat open-addressed table of records by that hash, so
 * a list can ask whether a record with equal data is already held. HashRecordData chooses the
 * class by dynamic_cast and seeds its Hasher with a class number, so records of two classes hash
 * apart. SameRecordData then settles equality, because different data may share a hash. The
 * table's size is always 16 doubled some number of times, so `hash & mask` picks a start slot.
 * Insert grows the table before more than half its slots carry a hash, which keeps an empty slot
 * for every probe to stop at. Erase only clears a slot's record, and Rebuild drops such freed
 * slots.
 */
#include "records/record_data_index.h"

#include "records/egk_patient.h"
#include "records/kvk_patient.h"

#include <algorithm>
#include <bit>
#include <string_view>

namespace orvena {
namespace {

class Hasher {
public:
    // The class number is spread over all 64 bits before any field is mixed in, so kind 1 and kind
    // 2 start far apart.
    explicit Hasher(std::uint64_t kind) : hash_(kind * 0x9E3779B97F4A7C15ull) {}

    void Add(std::string_view text) {
        for (char c : text)
            Mix(static_cast<unsigned char>(c));
        Mix(0x100); // a separator no byte equals: "ab","c" differs from "a","bc"
    }
    void Add(TDateTime value) {
        // 0.0 and -0.0 compare equal, so they must hash alike.
        Mix(value == 0 ? 0 : std::bit_cast<std::uint64_t>(value));
    }
    // The cast keeps the bit pattern, so negative values mix as their two's-complement form.
    void Add(std::int64_t value) { Mix(static_cast<std::uint64_t>(value)); }

    // The shifts and multiply fold high bits into the low ones, which matters because the table
    // uses only the low bits (`hash & mask`) to pick a start slot.
    std::uint64_t Value() const {
        std::uint64_t h = hash_;
        h ^= h >> 33;
        h *= 0xFF51AFD7ED558CCDull;
        h ^= h >> 33;
        return h != 0 ? h : 1; // 0 stands for "no known class"
    }

private:
    // Each value is xor-ed in and then multiplied, so the order in which fields are added changes
    // the result.
    void Mix(std::uint64_t value) { hash_ = (hash_ ^ value) * 0x100000001B3ull; }

    std::uint64_t hash_;
};

} // namespace

// The casts are tried KVK first, then eGK; each class mixes its own fields in a fixed order after
// its own seed.
std::uint64_t HashRecordData(const TPatient& record) {
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(&record)) {
        const TKVKData& d = kvk->Data();
        Hasher hasher(1);
        hasher.Add(d.ReadDate);
        hasher.Add(d.Geburtsdatum);
        hasher.Add(d.Name);
        hasher.Add(d.Vorname);
        hasher.Add(d.Kassennummer);
        hasher.Add(d.Versichertenummer);
        hasher.Add(d.Checksumme);
        return hasher.Value();
    }
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(&record)) {
        const TEGKData& d = egk->Data();
        Hasher hasher(2);
        hasher.Add(d.ReadDate);
        hasher.Add(d.Geburtsdatum);
        hasher.Add(d.Nachname);
        hasher.Add(d.Vorname);
        hasher.Add(d.Versicherten_ID);
        hasher.Add(d.KostentraegerKennung);
        hasher.Add(static_cast<std::int64_t>(d.Geschlecht));
        return hasher.Value();
    }
    return 0;
}

// The class of `a` decides which SameData is used; `b` must be of that same class.
bool SameRecordData(const TPatient& a, const TPatient& b) {
    if (const auto* kvk = dynamic_cast<const TKVKPatient*>(&a)) {
        const auto* other = dynamic_cast<const TKVKPatient*>(&b);
        return other != nullptr && kvk->SameData(*other);
    }
    if (const auto* egk = dynamic_cast<const TEGKPatient*>(&a)) {
        const auto* other = dynamic_cast<const TEGKPatient*>(&b);
        return other != nullptr && egk->SameData(*other);
    }
    return false;
}

// Only grows. For example, 20 records need 40 slots: 16 doubles to 32 and then 64, so the table is
// rebuilt to 64 unless it already has that many.
void TRecordDataIndex::Reserve(std::size_t records) {
    // At most half the slots hold a hash.
    std::size_t capacity = 16;
    while (capacity < 2 * records)
        capacity *= 2;
    if (capacity > slots_.size())
        Rebuild(capacity);
}

// Only slots that still hold a record are reinserted, so freed slots vanish and `used_` is counted
// again from 0.
void TRecordDataIndex::Rebuild(std::size_t capacity) {
    std::vector<TSlot> old = std::move(slots_);
    slots_.assign(capacity, TSlot{});
    used_ = 0;
    for (const TSlot& slot : old)
        if (slot.record != nullptr)
            Insert(slot.hash, slot.record);
}

// The growth check runs before probing, so at least one slot with hash 0 remains and the loop
// ends. A freed slot is reused only when it carries the same hash and comes before the first empty
// slot.
void TRecordDataIndex::Insert(std::uint64_t hash, const TPatient* record) {
    if (2 * (used_ + 1) > slots_.size())
        Rebuild(slots_.empty() ? 16 : 2 * slots_.size());
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask;; at = (at + 1) & mask) {
        TSlot& slot = slots_[at];
        if (slot.hash == 0) {
            slot = {hash, record};
            ++used_;
            return;
        }
        // Reusing it leaves `used_` unchanged, so erasing and inserting under one hash again and
        // again does not fill the table.
        if (slot.record == nullptr && slot.hash == hash) {
            slot.record = record; // a freed slot of the same hash
            return;
        }
    }
}

// Matches both the pointer and the hash and stops at the first empty slot. A record not in the
// table leaves it unchanged.
void TRecordDataIndex::Erase(std::uint64_t hash, const TPatient* record) {
    if (slots_.empty())
        return;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].hash != 0; at = (at + 1) & mask) {
        if (slots_[at].record == record && slots_[at].hash == hash) {
            slots_[at].record = nullptr;
            return;
        }
    }
}

// Each live slot with an equal hash is checked with SameRecordData, because a shared hash does not
// prove equal data.
bool TRecordDataIndex::HoldsSameData(std::uint64_t hash, const TPatient& record) const {
    if (slots_.empty())
        return false;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = hash & mask; slots_[at].hash != 0; at = (at + 1) & mask) {
        const TSlot& slot = slots_[at];
        if (slot.hash == hash && slot.record != nullptr && SameRecordData(record, *slot.record))
            return true;
    }
    return false;
}

// Keeps the capacity and also forgets the hashes of freed slots, so probes start over on an empty
// table.
void TRecordDataIndex::Clear() {
    std::fill(slots_.begin(), slots_.end(), TSlot{});
    used_ = 0;
}

} // namespace orvena
