#include "engine/ooxml/view_element.h"

#include <algorithm>

#include "engine/ooxml/start_tag.h"

namespace engine::ooxml {

ViewElement::ViewElement(std::string tag, std::uint64_t offset, std::uint64_t length,
                         std::map<std::string, std::string, std::less<>> attributes)
    : present_(true), tag_(std::move(tag)), offset_(offset), length_(length), attributes_(attributes), original_(std::move(attributes)) {}

std::optional<std::string> ViewElement::Get(std::string_view name) const {
    const auto it = attributes_.find(name);
    if (it == attributes_.end()) return std::nullopt;
    return it->second;
}

void ViewElement::Set(std::string_view name, std::string value) { attributes_[std::string(name)] = std::move(value); }

void ViewElement::Remove(std::string_view name) {
    const auto it = attributes_.find(name);
    if (it != attributes_.end()) attributes_.erase(it);
}

// Looks at the character before the closing bracket. The empty tag of an element that is not in
// the part gives false.
bool ViewElement::SelfClosing() const { return tag_.size() >= 2 && tag_[tag_.size() - 2] == '/'; }

std::string ViewElement::EditedTag(std::span<const std::string_view> order) const {
    StartTag tag(tag_);
    // With a=1 b=2 found and b=3 c=4 wanted, this loop removes a, and the next one sets b and c.
    // An attribute whose value is equal in both is not passed to the tag at all.
    for (const auto& [name, value] : original_)
        if (!attributes_.contains(name)) tag.Remove(name);
    for (const auto& [name, value] : attributes_) {
        const auto it = original_.find(name);
        if (it == original_.end() || it->second != value) tag.Set(name, value, order);
    }
    return tag.Text();
}

std::string QualifiedName(std::string_view prefix, std::string_view name) {
    return prefix.empty() ? std::string(name) : std::string(prefix) + ":" + std::string(name);
}

std::string ViewElement::NewTag(std::string_view prefix, std::string_view name, std::span<const std::string_view> order,
                                bool open) const {
    std::string text = "<" + QualifiedName(prefix, name);
    const auto add = [&](const std::string& n, const std::string& v) { text += " " + n + "=\"" + v + "\""; };
    // Attributes named in the order come first and in that order; the second loop adds the others,
    // sorted by name as the map holds them.
    for (std::string_view n : order)
        if (const auto it = attributes_.find(n); it != attributes_.end()) add(it->first, it->second);
    for (const auto& [n, v] : attributes_)
        if (std::find(order.begin(), order.end(), n) == order.end()) add(n, v);
    return text + (open ? ">" : "/>");
}

}  // namespace engine::ooxml
