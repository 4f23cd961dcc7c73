/*
 * Finds children and text within a parsed region. Offsets are those of the file, so each access to
 * the text first subtracts the region's start.
 */
#include "engine/spreadsheetml/layout.h"

#include "engine/spreadsheetml/namespaces.h"

namespace engine::spreadsheetml {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Looks at direct children only and returns the first match, or null.
const Element* Element::Child(std::string_view name) const {
    for (const Element& c : children)
        if (c.local == name && c.ns == kExcelNs) return &c;
    return nullptr;
}

std::string_view Region::Bytes(std::uint64_t offset, std::uint64_t length) const {
    // In a region that starts at 1000, offset 1010 is position 10 of the text.
    return std::string_view(text).substr(offset - element.start, length);
}

std::string_view Region::Inner(const Element& e) const {
    if (e.SelfClosing()) return {};
    const std::uint64_t from = e.start + e.startLength;
    return Bytes(from, e.end - from);
}

std::string_view Region::BlanksBefore(std::uint64_t offset) const {
    // Stops at the region's start, since the text before it is not held here.
    std::uint64_t from = offset;
    while (from > element.start && IsBlank(text[from - 1 - element.start])) --from;
    return Bytes(from, offset - from);
}

}  // namespace engine::spreadsheetml
