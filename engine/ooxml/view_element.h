#pragma once
// One view element of a part (workbookView, sheetView, pane, selection):
// where its start tag is, and its unprefixed attributes as found and as they
// are to be written. Only the attributes that differ are rewritten on save.
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine::ooxml {

class ViewElement {
public:
    ViewElement() = default;
    // An element found in the part: its start tag's text (in UTF-8) and
    // where its bytes are in the part (part_encoding.h).
    ViewElement(std::string tag, std::uint64_t offset, std::uint64_t length,
                std::map<std::string, std::string, std::less<>> attributes);

    std::optional<std::string> Get(std::string_view name) const;
    void Set(std::string_view name, std::string value);
    void Remove(std::string_view name);

    bool Present() const { return present_; }
    bool Changed() const { return attributes_ != original_; }
    const std::string& Tag() const { return tag_; }
    std::uint64_t Offset() const { return offset_; }
    std::uint64_t Length() const { return length_; }
    bool SelfClosing() const;
    const std::map<std::string, std::string, std::less<>>& Attributes() const { return attributes_; }

    // The start tag as it is to be written: the found tag with only the
    // changed attributes edited, new attributes placed in `order`.
    std::string EditedTag(std::span<const std::string_view> order) const;
    // A new element's text: "<prefix:name a="v" .../>" with attributes in
    // `order` (others after them), or an open tag when `open`.
    std::string NewTag(std::string_view prefix, std::string_view name, std::span<const std::string_view> order,
                       bool open = false) const;

private:
    bool present_ = false;
    std::string tag_;
    std::uint64_t offset_ = 0, length_ = 0;
    std::map<std::string, std::string, std::less<>> attributes_, original_;
};

// "prefix:name" or "name".
std::string QualifiedName(std::string_view prefix, std::string_view name);

}  // namespace engine::ooxml
