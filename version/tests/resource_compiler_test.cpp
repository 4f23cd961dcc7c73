// The block built into our executables equals, byte for byte, what a
// resource compiler makes of the resource script that Windows builds use:
// the two come from the same values and the layout is the system's.
#include "version/executable_path.h"
#include "version/file_version_info.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>

namespace {

std::uint32_t Le32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t(b[at + 3]) << 24);
}

// The data of the first RT_VERSION entry of a .res file.
std::optional<std::vector<std::uint8_t>> VersionResource(const std::vector<std::uint8_t>& res) {
    for (std::size_t at = 0; at + 16 <= res.size();) {
        const std::uint32_t dataSize = Le32(res, at);
        const std::uint32_t headerSize = Le32(res, at + 4);
        if (headerSize < 16 || at + headerSize + dataSize > res.size()) return std::nullopt;
        const bool versionType = res[at + 8] == 0xFF && res[at + 9] == 0xFF && res[at + 10] == 16 && res[at + 11] == 0;
        if (versionType && dataSize > 0)
            return std::vector<std::uint8_t>(res.begin() + at + headerSize, res.begin() + at + headerSize + dataSize);
        at = (at + headerSize + dataSize + 3) & ~std::size_t(3);
    }
    return std::nullopt;
}

}  // namespace

TEST(ResourceCompiler, EmbeddedBlockEqualsTheCompiledResource) {
    std::ifstream in(COMPILED_RESOURCE, std::ios::binary);
    ASSERT_TRUE(in) << COMPILED_RESOURCE;
    const std::vector<std::uint8_t> res{std::istreambuf_iterator<char>(in), {}};
    const auto compiled = VersionResource(res);
    ASSERT_TRUE(compiled);

    const auto exe = version::RunningExecutablePath();
    const std::uint32_t size = version::GetFileVersionInfoSize(exe);
    std::vector<std::uint8_t> ours(size);
    ASSERT_TRUE(version::GetFileVersionInfo(exe, size, ours.data()));
    EXPECT_EQ(ours, *compiled);
}
