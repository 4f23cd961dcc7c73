#include "engine/deflate/huffman_code.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "engine/deflate/tables.h"

namespace engine::deflate::detail {

namespace {

constexpr int kMaxSymbols = 288;
constexpr int kMaxDepth = 2 * kMaxSymbols;

}  // namespace

void CodeLengths(const std::uint32_t* frequencies, int count, int maxLength, std::uint8_t* lengths) {
    std::fill(lengths, lengths + count, std::uint8_t{0});
    // The symbols that occur, by frequency (then symbol, for repeatable output).
    std::array<int, kMaxSymbols> used{};
    int n = 0;
    for (int s = 0; s < count; ++s)
        if (frequencies[s]) used[n++] = s;
    for (int s = 0; n < 2 && s < count; ++s)
        if (!frequencies[s]) used[n++] = s;
    if (n < 2) return;  // a single symbol in all: nothing to code
    const auto weight = [&](int s) { return frequencies[s]; };
    // Sorted as one key each: weight, then symbol.
    std::array<std::uint64_t, kMaxSymbols> keys;
    for (int i = 0; i < n; ++i) keys[i] = (std::uint64_t{weight(used[i])} << 16) | static_cast<std::uint64_t>(used[i]);
    std::sort(keys.begin(), keys.begin() + n);
    for (int i = 0; i < n; ++i) used[i] = static_cast<int>(keys[i] & 0xFFFFu);

    // Huffman's construction with two queues: leaves in order of weight, and
    // internal nodes, which are made in order of weight.
    std::array<std::uint64_t, kMaxSymbols> nodeWeight{};
    std::array<int, 2 * kMaxSymbols> parent{};  // leaves 0..n-1, internal nodes n..2n-2
    int leaf = 0, node = 0, made = 0;
    const auto leafWeight = [&](int i) { return std::uint64_t{std::max<std::uint32_t>(weight(used[i]), 1)}; };
    const auto takeSmallest = [&]() {
        if (leaf < n && (node == made || leafWeight(leaf) <= nodeWeight[node])) {
            const int id = leaf;
            ++leaf;
            return std::pair<int, std::uint64_t>{id, leafWeight(id)};
        }
        const int id = n + node;
        return std::pair<int, std::uint64_t>{id, nodeWeight[node++]};
    };
    for (made = 0; made < n - 1;) {
        const auto a = takeSmallest();
        const auto b = takeSmallest();
        parent[a.first] = n + made;
        parent[b.first] = n + made;
        nodeWeight[made] = a.second + b.second;
        ++made;
    }
    // Depths: the root is the last node made; parents come after their children.
    std::array<int, 2 * kMaxSymbols> depth{};
    depth[2 * n - 2] = 0;
    for (int id = 2 * n - 3; id >= 0; --id) depth[id] = depth[parent[id]] + 1;

    std::array<int, kMaxDepth + 1> perLength{};
    int deepest = 0;
    for (int i = 0; i < n; ++i) {
        ++perLength[depth[i]];
        deepest = std::max(deepest, depth[i]);
    }
    // Too long: move leaves up in pairs as the JPEG standard does (Annex K.3),
    // which keeps the code complete.
    for (int len = deepest; len > maxLength; --len) {
        while (perLength[len] > 0) {
            int j = len - 2;
            while (perLength[j] == 0) --j;
            perLength[len] -= 2;
            perLength[len - 1] += 1;
            perLength[j + 1] += 2;
            perLength[j] -= 1;
        }
    }
    // Shortest codes to the most frequent symbols (the end of `used`).
    int i = n - 1;
    for (int len = 1; len <= maxLength; ++len)
        for (int k = 0; k < perLength[len]; ++k) lengths[used[i--]] = static_cast<std::uint8_t>(len);
}

void CanonicalCodes(const std::uint8_t* lengths, int count, std::uint16_t* codes) {
    std::array<int, 16> perLength{};
    for (int s = 0; s < count; ++s) ++perLength[lengths[s]];
    perLength[0] = 0;
    std::array<std::uint32_t, 16> next{};
    std::uint32_t code = 0;
    for (int len = 1; len < 16; ++len) {
        code = (code + static_cast<std::uint32_t>(perLength[len - 1])) << 1;
        next[len] = code;
    }
    for (int s = 0; s < count; ++s) {
        const int len = lengths[s];
        if (!len) {
            codes[s] = 0;
            continue;
        }
        codes[s] = static_cast<std::uint16_t>(ReverseCode(next[len]++, len));
    }
}

}  // namespace engine::deflate::detail
