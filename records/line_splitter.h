#pragma once

#include <string_view>

namespace orvena {

// Walks a text line by line without copying. A line ends at CR, LF or CR LF;
// a break at the very end does not open a further, empty line, so
// "A\r\nB\r\n" holds two lines and "" none.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : rest_(text) {}

    bool Next(std::string_view& line) {
        if (rest_.empty())
            return false;
        // A plain loop: find_first_of tests every byte against the set one
        // call at a time, which dominates the reading of long document lines.
        std::size_t end = 0;
        while (end < rest_.size() && rest_[end] != '\r' && rest_[end] != '\n')
            ++end;
        if (end == rest_.size()) {
            line = rest_;
            rest_ = {};
            return true;
        }
        line = rest_.substr(0, end);
        std::size_t skip = 1;
        if (rest_[end] == '\r' && end + 1 < rest_.size() && rest_[end + 1] == '\n')
            skip = 2;
        rest_.remove_prefix(end + skip);
        return true;
    }

private:
    std::string_view rest_;
};

} // namespace orvena
