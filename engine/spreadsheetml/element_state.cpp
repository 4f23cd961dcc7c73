/*
 * Searches a state list by exact name; the first match wins, and the pointer is into `states`.
 */
#include "engine/spreadsheetml/element_state.h"

namespace engine::spreadsheetml {

const NamedState* Find(const std::vector<NamedState>& states, std::string_view name) {
    for (const NamedState& s : states)
        if (s.name == name) return &s;
    return nullptr;
}

}  // namespace engine::spreadsheetml
