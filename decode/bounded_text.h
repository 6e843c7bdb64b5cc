#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orvena {

// A text field with a fixed capacity in bytes, as the card data model has it:
// a longer value is cut without notice. Two fields compare by content.
template <std::size_t Capacity>
class BoundedText {
public:
    static constexpr std::size_t kCapacity = Capacity;

    BoundedText() = default;
    BoundedText(std::string_view text) { Assign(text); } // NOLINT: implicit on purpose

    BoundedText& operator=(std::string_view text) {
        Assign(text);
        return *this;
    }
    void Assign(std::string_view text) { text_.assign(text.substr(0, Capacity)); }
    void Clear() { text_.clear(); }

    const std::string& str() const { return text_; }
    std::string_view view() const { return text_; }
    bool empty() const { return text_.empty(); }
    std::size_t size() const { return text_.size(); }
    operator std::string_view() const { return text_; } // NOLINT: implicit on purpose

    friend bool operator==(const BoundedText&, const BoundedText&) = default;

private:
    std::string text_;
};

} // namespace orvena
