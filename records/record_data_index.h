#pragma once

#include "records/patient.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace orvena {

// A hash of the decoded data that SameData compares, read date included, so
// that records with equal data always hash alike and a duplicate is found
// among the few records that share its hash. It reads only the fields that
// tell reads apart (every one of them takes part in SameData); records that
// agree on these but differ elsewhere merely share a hash. 0 for a record of
// no known class.
std::uint64_t HashRecordData(const TPatient& record);

// SameData of two records of one class; false for records of two classes.
bool SameRecordData(const TPatient& a, const TPatient& b);

// The records of a list by the hash of their data, for the duplicate test:
// a flat table probed linearly, so that neither adding nor looking up a
// record allocates or chases a pointer per entry.
class TRecordDataIndex {
public:
    void Reserve(std::size_t records);
    // `hash` as HashRecordData gives it (not 0).
    void Insert(std::uint64_t hash, const TPatient* record);
    void Erase(std::uint64_t hash, const TPatient* record);
    // A record in the index whose data equal `record`'s (SameRecordData).
    bool HoldsSameData(std::uint64_t hash, const TPatient& record) const;
    void Clear();

private:
    // hash 0: never used. A freed slot keeps its hash and loses its record,
    // so that the probe sequences through it stay intact.
    struct TSlot {
        std::uint64_t hash = 0;
        const TPatient* record = nullptr;
    };
    void Rebuild(std::size_t capacity);

    std::vector<TSlot> slots_;
    std::size_t used_ = 0; // slots with a hash, freed ones included
};

} // namespace orvena
