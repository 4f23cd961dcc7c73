// The splice path in detail: padding blocks for every bit position, and the
// spliced stream inflated by zlib itself.
#include <gtest/gtest.h>
#include <zlib.h>

#include <set>

#include "engine/zip/deflate_bits.h"
#include "engine/zip/part_encoder.h"
#include "support.h"

namespace engine::zip {
namespace {

using namespace testing;

std::string InflateRaw(const std::string& data) {
    z_stream zs{};
    EXPECT_EQ(inflateInit2(&zs, -MAX_WBITS), Z_OK);
    std::string out;
    char buf[65536];
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    zs.avail_in = static_cast<uInt>(data.size());
    int ret;
    do {
        zs.next_out = reinterpret_cast<Bytef*>(buf);
        zs.avail_out = sizeof buf;
        ret = inflate(&zs, Z_NO_FLUSH);
        out.append(buf, sizeof buf - zs.avail_out);
    } while (ret == Z_OK);
    inflateEnd(&zs);
    EXPECT_EQ(ret, Z_STREAM_END);
    return out;
}

std::string DeflateSynced(const std::string& text) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, text.size()) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_SYNC_FLUSH);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

TEST(Splice, EmptyBlocksReachEveryBitPositionAndInflateToNothing) {
    const std::string head = DeflateSynced("<worksheet><sheetViews/>");
    for (int residue = 0; residue < 8; ++residue) {
        SCOPED_TRACE(residue);
        detail::BitWriter bits;
        detail::PutEmptyBlocks(bits, residue);
        EXPECT_EQ(bits.PendingBits(), residue);
        // End the stream with a final fixed block holding the literal 'x' (0x30 + 'x').
        bits.Put(1, 1);
        bits.Put(1, 2);
        bits.PutCode(0x30 + 'x', 8);
        bits.PutCode(0, 7);
        if (bits.PendingBits()) bits.Put(0, 8 - bits.PendingBits());
        EXPECT_EQ(InflateRaw(head + bits.Bytes()), "<worksheet><sheetViews/>x");
    }
}

TEST(Splice, SplicedStreamsInflateToTheNewContentWhereverTheBoundaryFalls) {
    const Archive archive(FixtureDir() / "large.zip");
    std::set<int> residues;
    for (int i = 1; i <= 6; ++i) {
        const Entry& e = *archive.Find("xl/worksheets/sheet" + std::to_string(i) + ".xml");
        SCOPED_TRACE(e.name);
        const std::string old = archive.ReadAll(e, std::size_t{1} << 31);
        // Longer, shorter, and an insertion at the very start.
        const Replacement r = i % 3 == 0   ? Replacement{e.name, "<?xml?>", 0}
                              : i % 3 == 1 ? Replacement{e.name, std::string(300 * i, 'p'), 40}
                                           : Replacement{e.name, "<w>", 500};
        std::string out;
        const auto p = detail::EncodePart(archive, e, r, [&](const char* d, std::size_t n) { out.append(d, n); }, true);
        EXPECT_TRUE(p.spliced);
        residues.insert(static_cast<int>(p.boundaryBit % 8));
        const std::string expected = r.newPrefix + old.substr(r.oldPrefixLength);
        EXPECT_EQ(p.compressedSize, out.size());
        EXPECT_EQ(p.uncompressedSize, expected.size());
        EXPECT_EQ(p.crc32, crc32_z(0, reinterpret_cast<const Bytef*>(expected.data()), expected.size()));
        EXPECT_TRUE(InflateRaw(out) == expected);
    }
    // The fixture's boundaries fall at several bit positions, odd ones included.
    EXPECT_GE(residues.size(), 3u);
    EXPECT_TRUE(std::any_of(residues.begin(), residues.end(), [](int r) { return r % 2 == 1; }));
}

TEST(Splice, WithoutABoundaryPastTheChangeThePartIsRecompressedWhole) {
    const Archive archive(FixtureDir() / "large.zip");
    const Entry& e = *archive.Find("xl/worksheets/sheet1.xml");
    const std::string old = archive.ReadAll(e, std::size_t{1} << 31);
    const std::uint64_t near = e.uncompressedSize - 40000;
    std::string out;
    const auto p = detail::EncodePart(archive, e, {e.name, "<end/>", near},
                                      [&](const char* d, std::size_t n) { out.append(d, n); }, true);
    EXPECT_FALSE(p.spliced);
    EXPECT_EQ(InflateRaw(out), "<end/>" + old.substr(near));
}

}  // namespace
}  // namespace engine::zip
