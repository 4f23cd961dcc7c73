/*
 * Matches names against wildcard patterns and splits a mask into its patterns. Matching decodes
 * both texts to UTF-32 first, so that one step of an index is one code point whatever its length
 * in bytes.
 */
#include "listing/wildcard.h"

#include "platform/text.h"

namespace listing {

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
    const std::u32string n = platform::Utf8ToUtf32(name);
    const std::u32string p = platform::Utf8ToUtf32(pattern);
    // Greedy scan that backtracks only to the last "*": linear in practice,
    // never exponential.
    std::size_t i = 0, j = 0;
    // starP is the place of the last star seen, npos before the first; starN is where the name
    // goes on after the part that star has taken so far.
    std::size_t starP = std::u32string::npos, starN = 0;
    while (i < n.size()) {
        if (j < p.size() && (p[j] == U'?' || (p[j] != U'*' && platform::ToLowerChar(p[j]) == platform::ToLowerChar(n[i])))) {
            ++i;
            ++j;
        } else if (j < p.size() && p[j] == U'*') {
            // The star takes nothing at first. With "abxbc" and "a*b*c" the second star starts at
            // "x", then takes "x" and "b" one at a time until "c" fits.
            starP = j++;
            starN = i;
        } else if (starP != std::u32string::npos) {
            j = starP + 1;
            i = ++starN;
        } else {
            return false;
        }
    }
    while (j < p.size() && p[j] == U'*') ++j;
    // The name is used up, so whatever remains of the pattern after trailing stars would need more
    // characters.
    return j == p.size();
}

bool HasWildcard(std::string_view text) { return text.find_first_of("*?") != std::string_view::npos; }

std::vector<std::string> SplitMask(std::string_view mask) {
    std::vector<std::string> patterns;
    std::size_t start = 0;
    // At start == size the last part is empty and is dropped; start then becomes size + 1, which
    // ends the loop.
    while (start <= mask.size()) {
        std::size_t end = mask.find(';', start);
        if (end == std::string_view::npos) end = mask.size();
        if (end > start) patterns.emplace_back(mask.substr(start, end - start));
        start = end + 1;
    }
    return patterns;
}

}  // namespace listing
