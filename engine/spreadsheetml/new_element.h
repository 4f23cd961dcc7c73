#pragma once
// An element to be written where there was none, laid out in the
// document's own style: its indentation, its namespace prefix.
#include <string>
#include <string_view>
#include <vector>

namespace engine::spreadsheetml {

struct NewElement {
    std::string name;        // as written, with its prefix
    std::string attributes;  // as written, with a leading blank, e.g. ` xmlns="…"`
    std::string text;        // for an element without children; needs no escaping
    std::vector<NewElement> children;
};

// The indentation one level deeper: a blank more than `indent` ("" stays ""
// for documents written without line breaks).
std::string Deeper(std::string_view indent);

// The element's markup; `indent` is the line break and blanks before it.
std::string Render(const NewElement& element, std::string_view indent);

}  // namespace engine::spreadsheetml
