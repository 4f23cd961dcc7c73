#pragma once
// Edits the attributes of one start tag as written, leaving everything else
// in it (other attributes, their quotes, spacing, prefixes) as it was.
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::ooxml {

class StartTag {
public:
    explicit StartTag(std::string text);  // a well-formed "<name ...>" or "<name .../>"

    const std::string& Text() const { return text_; }
    bool SelfClosing() const;
    // The tag as an opening tag ("<name ...>"), for an element that gains children.
    std::string OpenText() const;

    // Sets an attribute (unprefixed name). A new one goes before the first
    // existing attribute that comes later in `order` (the schema's order),
    // otherwise last. The value must need no escaping.
    void Set(std::string_view name, std::string_view value, std::span<const std::string_view> order = {});
    void Remove(std::string_view name);

private:
    struct Attr {
        std::size_t begin, end;  // "name=\"value\"" without the leading blanks
        std::size_t blanksBegin; // start of the blanks before it
        std::size_t valueBegin, valueEnd;
        std::string_view name;
    };
    std::vector<Attr> Parse() const;
    std::size_t ContentEnd() const;  // where "/>" or ">" starts, blanks before it excluded

    std::string text_;
};

}  // namespace engine::ooxml
