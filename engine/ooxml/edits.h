#pragma once
// Byte-range replacements on the beginning of a part: the edited beginning
// and how many bytes of the original it replaces.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ooxml {

struct TextEdit {
    std::uint64_t offset;
    std::uint64_t length;  // bytes of the original replaced; 0 inserts
    std::string text;
};

struct PrefixEdit {
    std::string newPrefix;
    std::uint64_t oldPrefixLength = 0;
};

// Applies non-overlapping edits to `original` (which must hold at least up
// to the end of the last edit); the result stops where the last edit ends.
PrefixEdit ApplyEdits(std::string_view original, std::vector<TextEdit> edits);

}  // namespace engine::ooxml
