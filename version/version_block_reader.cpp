/*
 * Parses nodes of a version block straight from its bytes and finds one by a backslash-separated
 * path. The lookup starts from the node at offset 0 and, for each path step, scans the current
 * node's children, reading each with the parent's end as its limit, so a child cannot claim bytes
 * outside its parent. Views hold offsets into the block and a copy of the key, not the value's
 * bytes.
 */
#include "version/version_block_reader.h"

#include <algorithm>

namespace version {
namespace {

constexpr std::size_t HeaderSize = 6;  // wLength, wValueLength, wType

std::uint16_t Word(std::span<const std::uint8_t> block, std::size_t offset) {
    return static_cast<std::uint16_t>(block[offset] | (block[offset + 1] << 8));
}

// Rounds up to a multiple of four: 38 becomes 40, and 40 stays 40.
std::size_t Align4(std::size_t offset) { return (offset + 3) & ~std::size_t(3); }

char16_t Fold(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
    if (c >= 0xFF41 && c <= 0xFF5A) return static_cast<char16_t>(c - 0xFF41 + 0xFF21);  // full-width
    return c;
}

}  // namespace

// Folding covers only a-z and the full-width Latin letters; other characters, accented ones
// included, must match exactly.
bool EqualsKey(std::u16string_view a, std::u16string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char16_t x, char16_t y) {
               return Fold(x) == Fold(y);
           });
}

std::optional<VersionNodeView> ReadVersionNode(std::span<const std::uint8_t> block, std::size_t offset,
                                               std::size_t limit) {
    limit = std::min(limit, block.size());
    // Testing offset against limit first keeps the unsigned subtraction from wrapping.
    if (offset > limit || limit - offset < HeaderSize) return std::nullopt;
    VersionNodeView node;
    node.offset = offset;
    node.length = Word(block, offset);
    node.valueLength = Word(block, offset + 2);
    node.type = Word(block, offset + 4);
    // The minimum length also guarantees that a walk over siblings, which advances by this length,
    // moves forward.
    if (node.length < HeaderSize || node.length > limit - offset) return std::nullopt;
    const std::size_t end = offset + node.length;

    std::size_t p = offset + HeaderSize;
    for (;;) {
        if (end - p < 2) return std::nullopt;  // key not terminated inside the node
        const char16_t c = static_cast<char16_t>(Word(block, p));
        p += 2;
        if (c == 0) break;
        node.key.push_back(c);
    }
    // With a 15-character key, p ends at 6 + 32 = 38 and the value starts at 40; 52 binary bytes
    // then put the children at 92. Clamping to the end covers a last node whose length leaves out
    // the padding.
    node.valueOffset = std::min(Align4(p), end);
    // A recorded value length past the node's end is passed on as recorded,
    // as the system does; readers of the value stop at the block's end.
    const std::size_t valueBytes = node.type == 1 ? std::size_t(node.valueLength) * 2 : node.valueLength;
    node.childrenOffset = std::min(Align4(node.valueOffset + valueBytes), end);
    return node;
}

std::optional<VersionNodeView> FindVersionNode(std::span<const std::uint8_t> block, std::u16string_view path) {
    auto node = ReadVersionNode(block, 0, block.size());
    if (!node) return std::nullopt;
    std::size_t pos = 0;
    while (pos < path.size()) {
        if (path[pos] == u'\\') {
            ++pos;
            continue;
        }
        const std::size_t stop = std::min(path.find(u'\\', pos), path.size());
        const std::u16string_view step = path.substr(pos, stop - pos);
        pos = stop;

        const std::size_t end = node->offset + node->length;
        std::optional<VersionNodeView> found;
        // Fewer than six bytes left cannot hold a header, so they end the scan as padding.
        for (std::size_t child = node->childrenOffset; child + HeaderSize <= end;) {
            auto c = ReadVersionNode(block, child, end);
            // One malformed sibling ends the whole lookup, since its length cannot be relied on to
            // reach the next.
            if (!c) return std::nullopt;
            if (EqualsKey(c->key, step)) {
                found = std::move(c);
                break;
            }
            child = Align4(child + c->length);
        }
        if (!found) return std::nullopt;
        node = std::move(found);
    }
    return node;
}

}  // namespace version
