/*
 * Builds the edited beginning of a part in one pass, alternating stretches of untouched original
 * bytes with the text of each edit.
 */
#include "engine/ooxml/edits.h"

#include <algorithm>
#include <stdexcept>

namespace engine::ooxml {

PrefixEdit ApplyEdits(std::string_view original, std::vector<TextEdit> edits) {
    // Stable, so several insertions at one offset come out in the order the caller listed them.
    std::stable_sort(edits.begin(), edits.end(), [](const TextEdit& a, const TextEdit& b) { return a.offset < b.offset; });
    PrefixEdit result;
    std::uint64_t at = 0;
    for (const TextEdit& e : edits) {
        if (e.offset < at || e.offset + e.length > original.size()) throw std::logic_error("overlapping view edits");
        result.newPrefix.append(original.substr(at, e.offset - at));
        result.newPrefix.append(e.text);
        at = e.offset + e.length;
    }
    result.oldPrefixLength = at;
    return result;
}

}  // namespace engine::ooxml
