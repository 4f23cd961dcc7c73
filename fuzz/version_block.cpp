// The version block reader: the paths the program looks up, and a walk of
// every node reachable from the root.
#include <cstdint>
#include <span>
#include <string>

#include "version/version_block_reader.h"

namespace {

void Walk(std::span<const std::uint8_t> block, std::size_t offset, std::size_t limit, int depth) {
    // Each child lies within its parent and is at least one header long, so
    // the walk ends; the depth guard only keeps the stack small.
    if (depth > 64) return;
    const auto node = version::ReadVersionNode(block, offset, limit);
    if (!node) return;
    const std::size_t end = node->offset + node->length;
    std::size_t child = node->childrenOffset;
    while (child < end) {
        const auto c = version::ReadVersionNode(block, child, end);
        if (!c || c->length == 0) break;
        Walk(block, child, end, depth + 1);
        child = (c->offset + c->length + 3) & ~std::size_t(3);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> block(data, size);
    for (const char16_t* path : {u"\\", u"\\VarFileInfo\\Translation", u"\\StringFileInfo\\041103A4\\FileVersion",
                                 u"\\StringFileInfo\\041104B0\\ProductName", u"\\StringFileInfo\\040904B0\\CompanyName"})
        version::FindVersionNode(block, path);
    Walk(block, 0, size, 0);
    return 0;
}
