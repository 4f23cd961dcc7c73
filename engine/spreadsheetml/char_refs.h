#pragma once
// Excel writes control characters of cell text as character references
// that XML 1.0 does not allow ("&#7;"), and reads them back; expat refuses
// them. The bytes handed to the parser have such references turned into
// one to a tab, of the same length, so that every byte offset stays the
// file's. Only the parser sees this: what is written is the file's bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace engine::spreadsheetml {

class CharRefFilter {
public:
    // The next bytes to parse: `data` after what an earlier call held back,
    // less an unfinished reference at its end (held back unless `last`).
    std::string_view Pass(const char* data, std::size_t size, bool last);

private:
    std::string buffer_;  // what is handed out
    std::string held_;    // the start of a reference, for the next call
};

}  // namespace engine::spreadsheetml
