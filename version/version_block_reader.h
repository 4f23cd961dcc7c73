#pragma once
// Walks a version-information block in the Windows layout (see
// version_block_writer.h for the node format).
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace version {

struct VersionNodeView {
    std::size_t offset = 0;        // of the node, from the block's start
    std::size_t length = 0;        // wLength
    std::uint16_t valueLength = 0; // wValueLength as recorded
    std::uint16_t type = 0;        // wType
    std::u16string key;
    std::size_t valueOffset = 0;
    std::size_t childrenOffset = 0;
};

// The node at `offset`, which must lie wholly before `limit` with its key
// terminated inside it; nullopt otherwise.
std::optional<VersionNodeView> ReadVersionNode(std::span<const std::uint8_t> block, std::size_t offset,
                                               std::size_t limit);

// Keys compare as the system does, without regard to letter case.
bool EqualsKey(std::u16string_view a, std::u16string_view b);

// The node that a path such as "\StringFileInfo\041103A4\FileVersion" names
// ("\" or "" is the root); nullopt when a step is missing or the block is
// malformed on the way.
std::optional<VersionNodeView> FindVersionNode(std::span<const std::uint8_t> block, std::u16string_view path);

}  // namespace version
