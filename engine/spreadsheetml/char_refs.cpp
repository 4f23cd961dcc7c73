/*
 * Copies each chunk into a buffer, looks for numeric references and overwrites the digits of those
 * XML forbids. A reference cut off by the chunk's end waits in held_ and leads the next call. The
 * view returned points into buffer_, so it is good only until the next Pass.
 */
#include "engine/spreadsheetml/char_refs.h"

namespace engine::spreadsheetml {

namespace {

constexpr std::size_t kMaxDigits = 12;

// The characters XML 1.0 permits; surrogates, 0xFFFE and 0xFFFF are out.
bool Allowed(unsigned long long c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= 0x10FFFF);
}

int DigitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string_view CharRefFilter::Pass(const char* data, std::size_t size, bool last) {
    buffer_.assign(held_);
    held_.clear();
    buffer_.append(data, size);
    std::size_t ready = buffer_.size();
    // A final "&" may be the start of "&#", so it waits too.
    if (!last && !buffer_.empty() && buffer_.back() == '&') ready = buffer_.size() - 1;
    for (std::size_t at = buffer_.find("&#"); at != std::string::npos; at = buffer_.find("&#", at + 2)) {
        const bool hex = at + 2 < buffer_.size() && buffer_[at + 2] == 'x';
        const std::size_t first = at + 2 + (hex ? 1 : 0);
        std::size_t i = first;
        unsigned long long value = 0;
        // Stops after 13 digits, at most 52 bits in hex, so the value cannot overflow.
        while (i < buffer_.size() && i - first <= kMaxDigits && DigitValue(buffer_[i], hex) >= 0) {
            value = value * (hex ? 16 : 10) + static_cast<unsigned>(DigitValue(buffer_[i], hex));
            ++i;
        }
        if (at >= ready) break;
        if (i >= buffer_.size() && !last && i - first <= kMaxDigits) {
            ready = at;  // the reference may go on in the next bytes
            break;
        }
        // Left as they are: no digits, too many digits, no semicolon, or a permitted character.
        if (i == first || i - first > kMaxDigits || i >= buffer_.size() || buffer_[i] != ';' || Allowed(value)) continue;
        // Zeros and a final 9 keep the length: "&#7;" becomes "&#9;" and "&#x1F;" becomes
        // "&#x09;".
        for (std::size_t d = first; d < i; ++d) buffer_[d] = '0';
        buffer_[i - 1] = '9';
    }
    held_ = buffer_.substr(ready);
    buffer_.resize(ready);
    return buffer_;
}

}  // namespace engine::spreadsheetml
