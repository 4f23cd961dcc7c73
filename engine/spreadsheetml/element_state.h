#pragma once
// What a view element should look like in the file: absent, present and
// empty ("<Selected/>"), or present with a value. A save compares the
// states the original and the changed model give and writes only those
// that differ.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::spreadsheetml {

struct NamedState {
    std::string_view name;
    std::optional<std::string> value;  // nullopt: absent; "": an empty element
    friend bool operator==(const NamedState&, const NamedState&) = default;
};

// The state `states` gives `name`; no entry when the model cannot say
// (the file's text is then left alone).
const NamedState* Find(const std::vector<NamedState>& states, std::string_view name);

}  // namespace engine::spreadsheetml
