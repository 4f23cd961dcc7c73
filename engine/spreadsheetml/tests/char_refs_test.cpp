/*
 * Checks that the filter keeps the text's length and gives the same result however the input is
 * cut into chunks, down to single bytes.
 */
#include "engine/spreadsheetml/char_refs.h"

#include <string>

#include <gtest/gtest.h>

namespace engine::spreadsheetml {
namespace {

std::string Filtered(const std::string& text, std::size_t chunk) {
    CharRefFilter filter;
    std::string out;
    for (std::size_t at = 0; at < text.size(); at += chunk) {
        const std::size_t n = std::min(chunk, text.size() - at);
        out += filter.Pass(text.data() + at, n, at + n == text.size());
    }
    return out;
}

TEST(CharRefs, ReferencesXmlForbidsBecomeTabsOfTheSameLengthWhateverTheChunks) {
    // &#1114112; is 0x110000, one past the last Unicode code point; its seven digits become
    // 0000009. &#X1F; stays, since XML takes only a small x there.
    const std::string text = "<a>&#7;7&#7;&#x1F;&#X1F;&#65;&#x41;&#0000;&#xD800;&#1114112;&amp;&#9;&#10;&#12345678901234;&#</a>&";
    const std::string expected = "<a>&#9;7&#9;&#x09;&#X1F;&#65;&#x41;&#0009;&#x0009;&#0000009;&amp;&#9;&#10;&#12345678901234;&#</a>&";
    for (std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::size_t{5}, text.size()})
        EXPECT_EQ(Filtered(text, chunk), expected) << chunk;
}

}  // namespace
}  // namespace engine::spreadsheetml
