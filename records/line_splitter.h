#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace orvena {

// Walks a text line by line without copying. A line ends at CR, LF or CR LF;
// a break at the very end does not open a further, empty line, so
// "A\r\nB\r\n" holds two lines and "" none.
class LineSplitter {
public:
    explicit LineSplitter(std::string_view text) : text_(text) {}

    bool Next(std::string_view& line) {
        if (position_ >= text_.size())
            return false;
        const std::size_t end = std::min(Find('\r', nextCr_), Find('\n', nextLf_));
        line = text_.substr(position_, end - position_);
        if (end == text_.size()) {
            position_ = end;
            return true;
        }
        std::size_t skip = 1;
        if (text_[end] == '\r' && end + 1 < text_.size() && text_[end + 1] == '\n')
            skip = 2;
        position_ = end + skip;
        return true;
    }

private:
    static constexpr std::size_t kNotSearched = SIZE_MAX;

    // The offset of the next `byte` at or after the current position, or the
    // text's size. memchr runs over the long document lines of a record file
    // far faster than a loop that tests each byte for both breaks, and a
    // break found once is kept until the walk passes it, so every byte is
    // searched at most once for each of the two.
    std::size_t Find(char byte, std::size_t& next) {
        if (next == kNotSearched || next < position_) {
            const void* hit = std::memchr(text_.data() + position_, byte, text_.size() - position_);
            next = hit != nullptr
                       ? static_cast<std::size_t>(static_cast<const char*>(hit) - text_.data())
                       : text_.size();
        }
        return next;
    }

    std::string_view text_;
    std::size_t position_ = 0;
    std::size_t nextCr_ = kNotSearched;
    std::size_t nextLf_ = kNotSearched;
};

} // namespace orvena
