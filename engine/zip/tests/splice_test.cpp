// The splice path in detail: the spliced stream inflated by zlib itself,
// what the check of a spliced part inflates and what it leaves to the
// original, and damaged originals.
#include <gtest/gtest.h>
#include <zlib.h>

#include <set>

#include "engine/deflate/deflate.h"
#include "engine/zip/part_encoder.h"
#include "engine/zip/rewrite.h"
#include "support.h"

namespace engine::zip {
namespace {

using namespace testing;

// Both ways of splicing: from the original's symbols (what EncodePart does
// first), and by inflating the original and compressing the new head afresh.
TEST(Splice, SplicedStreamsInflateToTheNewContentWhereverTheBoundaryFalls) {
    const Archive archive(FixtureDir() / "large.zip");
    for (const bool bySymbols : {true, false}) {
        SCOPED_TRACE(bySymbols ? "from the symbols" : "by inflating");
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
            const deflate::Sink sink = [&](const char* d, std::size_t n) { out.append(d, n); };
            const auto p = bySymbols ? detail::EncodePart(archive, e, r, sink, true)
                                     : detail::SpliceByInflating(archive, e, r, sink);
            EXPECT_TRUE(p.spliced);
            EXPECT_EQ(p.reencoded, bySymbols);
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

std::uint32_t Crc(const std::string& s) {
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

struct Spliced {
    std::string data;  // the part's new raw deflate data
    detail::EncodedPart part;
    std::string expected;  // its new content
};

Spliced Splice(const Archive& archive, const std::string& name, const std::string& prefix, std::uint64_t oldPrefix) {
    const Entry& e = *archive.Find(name);
    Spliced s;
    s.part = detail::EncodePart(archive, e, {name, prefix, oldPrefix},
                                [&](const char* d, std::size_t n) { s.data.append(d, n); }, true);
    s.expected = prefix + archive.ReadAll(e, std::size_t{1} << 31).substr(oldPrefix);
    return s;
}

bool Passes(const Spliced& s, const std::string& data, const deflate::Junction& junction) {
    deflate::DeflateCheck check(s.part.uncompressedSize);
    check.ExpectJunction(junction);
    check.Feed(data.data(), data.size());
    return check.Matches(s.part.crc32);
}

// The check inflates what was written new, through the junction and a little
// past it; the rest is the original's compressed bytes, which decode as they
// did in the original, and is not inflated again.
TEST(Junction, TheCheckCoversTheHeadAndTheJunctionButNotTheReusedTail) {
    const Archive archive(FixtureDir() / "large.zip");
    const Spliced s = Splice(archive, "xl/worksheets/sheet2.xml", "<worksheet>", 300);
    ASSERT_TRUE(s.part.spliced);
    ASSERT_EQ(Crc(s.expected), s.part.crc32);
    const std::uint64_t junctionByte = s.part.junction.bit / 8;
    ASSERT_LT(junctionByte + 20000, s.data.size());

    const struct {
        const char* what;
        std::uint64_t flippedByte;  // or none
        bool passes;
    } cases[] = {
        {"as written", s.data.size(), true},
        {"a bit of the new head", junctionByte / 2, false},
        {"a bit just past the junction", junctionByte + 40, false},
        {"a bit deep in the reused tail", s.data.size() - 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string data = s.data;
        if (c.flippedByte < data.size()) data[c.flippedByte] = static_cast<char>(data[c.flippedByte] ^ 0x10);
        EXPECT_EQ(Passes(s, data, s.part.junction), c.passes);
    }

    // The junction must be met exactly: one bit off, or a different amount of content before it, fails.
    deflate::Junction j = s.part.junction;
    ++j.bit;
    EXPECT_FALSE(Passes(s, s.data, j));
    j = s.part.junction;
    j.headLength -= 1;
    EXPECT_FALSE(Passes(s, s.data, j));
    j = s.part.junction;
    j.checkedCrc ^= 1;
    EXPECT_FALSE(Passes(s, s.data, j));
}

// A check is told of the junction before the byte it falls in, which may be
// before anything was fed: a pooled stream's state from its last use must not
// count as a boundary seen.
TEST(Junction, MayBeToldBeforeAnyByteWasFed) {
    const Archive archive(FixtureDir() / "large.zip");
    const Spliced s = Splice(archive, "xl/worksheets/sheet2.xml", "<worksheet>", 300);
    ASSERT_TRUE(s.part.spliced);
    {
        // Leave the thread's pooled inflate stream stopped at a block boundary.
        deflate::PooledInflate used;
        std::string out(1 << 20, '\0');
        used->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(s.data.data()));
        used->avail_in = static_cast<uInt>(s.data.size());
        do {
            used->next_out = reinterpret_cast<Bytef*>(out.data());
            used->avail_out = static_cast<uInt>(out.size());
            ASSERT_EQ(inflate(used.get(), Z_BLOCK), Z_OK);
        } while (!(used->data_type & 128));
    }
    deflate::DeflateCheck check(s.part.uncompressedSize);
    check.ExpectJunction(s.part.junction);
    check.Feed(s.data.data(), s.data.size());
    EXPECT_TRUE(check.Matches(s.part.crc32));
}

// A reused tail that was damaged in the original stays exactly as damaged,
// as an unchanged part copied raw does: the same compressed bytes, and a
// stored CRC wrong by the same bits. The save does not make it worse.
TEST(Junction, DamageInTheReusedTailStaysExactlyAsItWas) {
    const std::string name = "xl/worksheets/sheet3.xml";
    const auto rawData = [](const std::string& file, const Entry& e) {
        return file.substr(static_cast<std::size_t>(e.dataOffset), static_cast<std::size_t>(e.compressedSize));
    };
    {
        SCOPED_TRACE("stored CRC wrong");
        TempDir dir;
        const fs::path file = dir.Copy(FixtureDir() / "large_bad_crc.zip");
        const Archive source(file);
        const Entry& was = *source.Find(name);
        const std::string old = InflateRaw(rawData(ReadFile(file), was));
        const Archive written = Rewrite(source, {{name, "<worksheet>", 200}}, file);
        const Entry& is = *written.Find(name);
        const std::string now = InflateRaw(rawData(ReadFile(file), is));
        EXPECT_TRUE(now == "<worksheet>" + old.substr(200));
        EXPECT_NE(was.crc32, Crc(old));
        EXPECT_EQ(is.crc32 ^ Crc(now), was.crc32 ^ Crc(old));
        EXPECT_THROW(written.ReadAll(is, std::size_t{1} << 31), Error);
    }
    {
        SCOPED_TRACE("compressed bytes damaged near the end");
        TempDir dir;
        const fs::path file = dir.Copy(FixtureDir() / "large.zip");
        const Entry was = *Archive(file).Find(name);
        std::string bytes = ReadFile(file);
        const std::size_t damaged = static_cast<std::size_t>(was.dataOffset + was.compressedSize - 300);
        bytes[damaged] = static_cast<char>(bytes[damaged] ^ 0x5A);
        WriteFile(file, bytes);
        const Archive source(file);
        EXPECT_THROW(source.ReadAll(*source.Find(name), std::size_t{1} << 31), Error);

        const Archive written = Rewrite(source, {{name, "<worksheet>", 200}}, file);
        const Entry& is = *written.Find(name);
        const std::string after = ReadFile(file);
        EXPECT_EQ(rawData(after, is).substr(static_cast<std::size_t>(is.compressedSize) - 20000),
                  rawData(bytes, was).substr(static_cast<std::size_t>(was.compressedSize) - 20000));
        EXPECT_THROW(written.ReadAll(is, std::size_t{1} << 31), Error);
    }
}

}  // namespace
}  // namespace engine::zip
