// Damaged and hostile compound files: each refused with a clear reason,
// no crash, no hang, no unbounded allocation.
#include <gtest/gtest.h>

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
