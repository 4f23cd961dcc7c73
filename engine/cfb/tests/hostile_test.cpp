// Damaged and hostile compound files: each refused with a clear reason,
// no crash, no hang, no unbounded allocation.
#include <gtest/gtest.h>

#include <random>

#include "support.h"

namespace engine::cfb::testing {
namespace {

struct HostileCase {
    const char* file;
    const char* reason;  // part of the message
};

TEST(Hostile, RefusedWithReason) {
    const HostileCase cases[] = {
        {"fat-loop.cfb", "ループ"},
        {"chain-past-end.cfb", "ファイルの外"},
        {"chain-free-link.cfb", "ファイルの外"},
        {"chains-cross.cfb", "同じセクター"},
        {"size-past-chain.cfb", "連鎖を超え"},
        {"directory-loop.cfb", "ディレクトリがループ"},
        {"directory-link-outside.cfb", "ディレクトリの外"},
        {"mini-chain-loop.cfb", "ループ"},
        {"fat-count-huge.cfb", "FAT"},
        {"truncated.cfb", ""},
        {"v4-size-4gib.cfb", "連鎖を超え"},
        {"difat-loop.cfb", "ループ"},
        {"not-compound.cfb", "複合ファイルではありません"},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.file);
        try {
            CompoundFile file(FixtureDir() / "hostile" / c.file);
            // Damage found only when reading is acceptable too.
            for (std::uint32_t i = 0; i < file.Entries().size(); ++i)
                if (file.Entries()[i].type == 2) ReadStream(file, i);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

TEST(Hostile, CorpusDamagedWorkbook) {
    // Its directory links are broken; whatever the reason, a clean refusal.
    EXPECT_THROW(CompoundFile(CorpusDir() / "calamine-OOM_alloc3.xls"), Error);
}

}  // namespace
}  // namespace engine::cfb::testing

namespace engine::cfb::testing {
namespace {

std::uint32_t Le32(const std::string& d, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(d[at]) | static_cast<unsigned char>(d[at + 1]) << 8 |
                                      static_cast<unsigned char>(d[at + 2]) << 16 |
                                      static_cast<std::uint32_t>(static_cast<unsigned char>(d[at + 3])) << 24);
}

// Random damage to the fields that structure small files (header counts and
// locations, FAT and mini FAT entries, directory links, starts and sizes):
// every outcome is a clean refusal or a file whose streams can all be read
// and rewritten.
TEST(Hostile, RandomDamage) {
    std::mt19937 random(20261216);
    TempDir dir;
    int accepted = 0;
    for (const char* name : {"v3-mixed.cfb", "v4-mini-workbook.cfb"}) {
        const std::string original = ReadFile(FixtureDir() / "generated" / name);
        const std::size_t ss = std::size_t{1} << static_cast<unsigned char>(original[0x1E]);
        auto sectorAt = [&](std::uint32_t s) { return (s + 1) * ss; };
        std::vector<std::pair<std::size_t, std::size_t>> fields{{0x1A, 0x50}};  // header
        fields.push_back({sectorAt(Le32(original, 0x4C)), ss});                 // first FAT sector
        fields.push_back({sectorAt(Le32(original, 0x3C)), 64});                 // mini FAT
        for (std::size_t e = 0; e < 6; ++e) {                                   // directory entries
            const std::size_t entry = sectorAt(Le32(original, 0x30)) + 128 * e;
            fields.push_back({entry + 0x40, 16});
            fields.push_back({entry + 0x74, 12});
        }
        const fs::path path = dir.Path() / name;
        for (int round = 0; round < 300; ++round) {
            std::string data = original;
            for (int hits = 1 + static_cast<int>(random() % 3); hits > 0; --hits) {
                const auto& [from, length] = fields[random() % fields.size()];
                const std::size_t at = from + random() % length;
                const unsigned choice = random() % 4;
                data[at] = static_cast<char>(choice == 0 ? 0xFF : choice == 1 ? data[at] + 1 : random());
            }
            WriteFile(path, data);
            try {
                CompoundFile file(path);
                ++accepted;
                for (std::uint32_t i = 0; i < file.Entries().size(); ++i)
                    if (file.Entries()[i].type == 2) ReadStream(file, i);
                if (const auto wb = file.FindRootStream("Workbook")) RewriteStream(file, *wb, {{0, 0, "grow"}}, path);
            } catch (const Error&) {
            }
        }
    }
    // Damage that leaves a readable file happens (names, colours, spare
    // entries), but most is refused: both paths were taken.
    EXPECT_GT(accepted, 10);
    EXPECT_LT(accepted, 500);
}

}  // namespace
}  // namespace engine::cfb::testing
