/*
 * Builds the markup of a new element recursively, each level of children indented one step deeper;
 * an element with children does not write its own text.
 */
#include "engine/spreadsheetml/new_element.h"

namespace engine::spreadsheetml {

std::string Deeper(std::string_view indent) {
    if (indent.find('\n') == std::string_view::npos) return "";
    // Repeats the document's own last character: "\n\t" gives "\n\t\t", while "\n" gives "\n ".
    return std::string(indent) + (indent.back() == '\t' ? "\t" : " ");
}

std::string Render(const NewElement& element, std::string_view indent) {
    const std::string open = "<" + element.name + element.attributes;
    if (element.children.empty()) {
        if (element.text.empty()) return open + "/>";
        return open + ">" + element.text + "</" + element.name + ">";
    }
    const std::string inner = Deeper(indent);
    std::string markup = open + ">";
    for (const NewElement& child : element.children) markup += inner + Render(child, inner);
    // Without line breaks the end tag follows directly.
    return markup + (inner.empty() ? std::string() : std::string(indent)) + "</" + element.name + ">";
}

}  // namespace engine::spreadsheetml
