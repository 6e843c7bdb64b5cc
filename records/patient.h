#pragma once

#include "decode/date_time.h"

#include <string>
#include <string_view>
#include <vector>

namespace orvena {

// The name a record carries from a card read until its file is written.
inline constexpr std::string_view kCardFileName = ":card:";

// The readable key=value lines of a record file, without line ends.
using TLineList = std::vector<std::string>;

// One card read. Besides the file name a record holds only the clock it asks
// for "now"; the card data live in the derived classes.
class TPatient {
public:
    virtual ~TPatient() = default;

    // The record file name without folder, as it stands on disk.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string_view name) { fileName_.assign(name); }
    // Compares names without regard to ASCII letter case.
    bool HasFileName(std::string_view name) const;

    virtual TDateTime GetReadDate() const = 0;
    // False for a record of another class.
    virtual bool IsSamePerson(const TPatient& other) const = 0;

protected:
    TPatient(std::string_view fileName, const Clock& clock) : fileName_(fileName), clock_(&clock) {}
    TPatient(const TPatient&) = default;
    TPatient& operator=(const TPatient&) = default;

    const Clock& GetClock() const { return *clock_; }

private:
    std::string fileName_;
    const Clock* clock_;
};

} // namespace orvena
