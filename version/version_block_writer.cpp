/*
 * Builds a tree of version nodes and flattens it into one byte vector. The node builders encode
 * values as little-endian bytes and set the recorded value length in the unit that the node's type
 * calls for; serialising then writes the tree depth first, adding the padding and each node's
 * total length. Since padding is derived from the vector's size, the root has to start at the
 * beginning of an empty vector.
 */
#include "version/version_block_writer.h"

#include <stdexcept>

namespace version {
namespace {

void Put16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(v >> 16));
}

void Align4(std::vector<std::uint8_t>& out) {
    while (out.size() % 4 != 0) out.push_back(0);
}

void Serialise(const VersionNode& node, std::vector<std::uint8_t>& out) {
    // Padding before a node goes in ahead of start, so it counts towards the parent's length but
    // not this node's own.
    Align4(out);
    const std::size_t start = out.size();
    // The length is known only after the value and all descendants are written, so two bytes are
    // reserved here and patched at the end.
    Put16(out, 0);  // wLength, filled in below
    Put16(out, node.valueLength);
    Put16(out, node.type);
    for (char16_t c : node.key) Put16(out, c);
    Put16(out, 0);
    Align4(out);
    out.insert(out.end(), node.value.begin(), node.value.end());
    for (const VersionNode& child : node.children) Serialise(child, out);
    // A text node with key "Comments" and text "ab" takes 6 + 18 + 6 = 30 bytes and records 30; a
    // following sibling first adds two bytes of padding.
    const std::size_t length = out.size() - start;
    // The length field has 16 bits, and a parent's length includes its children, so the limit
    // applies to the whole subtree.
    if (length > 0xFFFF) throw std::length_error("version node longer than 65535 bytes");
    out[start] = static_cast<std::uint8_t>(length & 0xFF);
    out[start + 1] = static_cast<std::uint8_t>(length >> 8);
}

}  // namespace

VersionNode TextNode(std::u16string key, std::u16string_view text) {
    VersionNode n;
    n.key = std::move(key);
    n.type = 1;
    // Counted in UTF-16 units, not bytes: "ab" records 3 while its value occupies 6 bytes.
    n.valueLength = static_cast<std::uint16_t>(text.size() + 1);
    for (char16_t c : text) Put16(n.value, c);
    Put16(n.value, 0);
    return n;
}

VersionNode BlockNode(std::u16string key, std::vector<VersionNode> children, std::uint16_t type) {
    VersionNode n;
    n.key = std::move(key);
    n.type = type;
    n.children = std::move(children);
    return n;
}

VersionNode TranslationNode(const std::vector<std::uint32_t>& entries) {
    VersionNode n;
    n.key = u"Translation";
    n.type = 0;
    for (std::uint32_t e : entries) Put32(n.value, e);
    // Binary values record bytes, so two entries give 8.
    n.valueLength = static_cast<std::uint16_t>(n.value.size());
    return n;
}

VersionNode RootNode(const FixedFileInfo& fixed, std::vector<VersionNode> children) {
    VersionNode n;
    n.key = u"VS_VERSION_INFO";
    n.type = 0;
    auto ms = [](const std::uint16_t v[4]) { return (std::uint32_t(v[0]) << 16) | v[1]; };
    auto ls = [](const std::uint16_t v[4]) { return (std::uint32_t(v[2]) << 16) | v[3]; };
    Put32(n.value, 0xFEEF04BD);  // signature
    Put32(n.value, 0x00010000);  // structure version 1.0
    Put32(n.value, ms(fixed.fileVersion));
    Put32(n.value, ls(fixed.fileVersion));
    Put32(n.value, ms(fixed.productVersion));
    Put32(n.value, ls(fixed.productVersion));
    Put32(n.value, fixed.fileFlagsMask);
    Put32(n.value, fixed.fileFlags);
    Put32(n.value, fixed.fileOs);
    Put32(n.value, fixed.fileType);
    Put32(n.value, 0);  // subtype
    Put32(n.value, 0);  // date, high
    Put32(n.value, 0);  // date, low
    // The thirteen 32-bit fields above, whose order is fixed by the layout, make 52 bytes.
    n.valueLength = static_cast<std::uint16_t>(n.value.size());
    n.children = std::move(children);
    return n;
}

std::vector<std::uint8_t> SerialiseVersionBlock(const VersionNode& root) {
    std::vector<std::uint8_t> out;
    Serialise(root, out);
    return out;
}

}  // namespace version
