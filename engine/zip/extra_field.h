#pragma once
// The "extra field" blocks of ZIP headers: a sequence of (id, size, data).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine::zip::detail {

struct ExtraBlock {
    std::size_t dataOffset;  // within the extra field
    std::size_t size;
};

// The first well-formed block with this id; a truncated trailing block is ignored.
std::optional<ExtraBlock> FindExtra(std::string_view extra, std::uint16_t id);

// The extra field with every block of this id removed (a truncated tail is kept).
std::string WithoutExtra(std::string_view extra, std::uint16_t id);

}  // namespace engine::zip::detail
