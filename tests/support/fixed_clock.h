#pragma once

#include "decode/date_time.h"

namespace orvena::test {

// A clock that always answers the same moment, so that "now" in a test is known.
class FixedClock : public orvena::Clock {
public:
    explicit FixedClock(TDateTime moment = 0) : value(moment) {}
    TDateTime Now() const override { return value; }

    TDateTime value;
};

} // namespace orvena::test
