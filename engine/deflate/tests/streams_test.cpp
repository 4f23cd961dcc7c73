// The pieces of splicing that work on bits and whole streams: padding
// blocks for every bit position, heads left open at any bit, the check of a
// whole stream, and CRCs split and joined. zlib reads every stream written.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "engine/deflate/bits.h"
#include "engine/deflate/check.h"
#include "engine/deflate/crc_algebra.h"
#include "engine/deflate/head_encoder.h"
#include "engine/deflate/in_memory.h"
#include "support.h"

namespace engine::deflate {
namespace {

using testing::InflateRaw;

std::string DeflateSynced(const std::string& text) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    std::string out(deflateBound(&zs, text.size()) + 16, '\0');
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = static_cast<uInt>(out.size());
    ::deflate(&zs, Z_SYNC_FLUSH);
    out.resize(out.size() - zs.avail_out);
    deflateEnd(&zs);
    return out;
}

TEST(Splice, EmptyBlocksReachEveryBitPositionAndInflateToNothing) {
    const std::string head = DeflateSynced("<worksheet><sheetViews/>");
    for (int residue = 0; residue < 8; ++residue) {
        SCOPED_TRACE(residue);
        BitWriter bits;
        PutEmptyBlocks(bits, residue);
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

// A head held in memory (libdeflate, its final block made non-final) and one
// too large for that (zlib, flushed): either is left open at every bit
// position within its last byte, and the stream goes on from there.
TEST(Splice, HeadsAreLeftOpenAtEveryBitPosition) {
    std::string small;
    for (int i = 0; small.size() < 100000; ++i) small += "<row r=\"" + std::to_string(i) + "\"><c><v>" + std::to_string(i * 7919 % 1000) + "</v></c></row>";
    std::string large;
    while (large.size() <= kInMemoryLimit) large += small;
    for (const std::string* head : {&small, &large}) {
        for (int residue = 0; residue < 8; ++residue) {
            SCOPED_TRACE(std::to_string(head->size()) + " bytes, residue " + std::to_string(residue));
            std::string out;
            const Sink sink = [&](const char* d, std::size_t n) { out.append(d, n); };
            HeadEncoder encoder(sink);
            encoder.Feed(head->data(), head->size());
            BitWriter bits = encoder.FinishOpen(residue);
            EXPECT_EQ(bits.PendingBits(), residue);
            EXPECT_EQ(encoder.Written(), out.size());
            EXPECT_EQ(encoder.Fed(), head->size());
            EXPECT_EQ(encoder.CrcOfInput(), crc32_z(0, reinterpret_cast<const Bytef*>(head->data()), head->size()));
            // A final fixed block holding the literal 'x' (0x30 + 'x').
            bits.Put(1, 1);
            bits.Put(1, 2);
            bits.PutCode(0x30 + 'x', 8);
            bits.PutCode(0, 7);
            if (bits.PendingBits()) bits.Put(0, 8 - bits.PendingBits());
            EXPECT_TRUE(InflateRaw(out + bits.Bytes()) == *head + "x");
        }
    }
}

// A whole small part is checked in one call, a stream arriving in pieces
// through zlib: either way only the exact content passes.
TEST(Splice, TheCheckOfAWholeStreamPassesOnlyTheExactContent) {
    const std::string text = "<worksheet><sheetViews><sheetView workbookViewId=\"0\"/></sheetViews></worksheet>";
    std::size_t n = 0;
    const ScratchBuffer packed = CompressInMemory(text.data(), text.size(), &n);
    const std::string stream(packed.data(), n);
    const auto crc = static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(text.data()), text.size()));
    const struct {
        std::uint64_t size;
        std::uint32_t crc;
        std::size_t length;  // of the stream fed
        bool inPieces;
        bool matches;
    } cases[] = {
        {text.size(), crc, n, false, true},      {text.size(), crc, n, true, true},
        {text.size() + 1, crc, n, false, false}, {text.size() - 1, crc, n, false, false},
        {text.size(), crc ^ 1, n, false, false}, {text.size(), crc, n - 1, false, false},
        {text.size(), crc, n - 1, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size) + (c.inPieces ? " in pieces" : " whole"));
        DeflateCheck check(c.size);
        if (c.inPieces) {
            for (std::size_t i = 0; i < c.length; ++i) check.Feed(stream.data() + i, 1);
        } else {
            check.Feed(stream.data(), c.length);
        }
        EXPECT_EQ(check.Matches(c.crc), c.matches);
    }
}

std::uint32_t Crc(const std::string& s) {
    return static_cast<std::uint32_t>(crc32_z(0, reinterpret_cast<const Bytef*>(s.data()), s.size()));
}

TEST(CrcAlgebra, SplitsAndJoinsAtEveryPoint) {
    const std::string data = "123456789";
    ASSERT_EQ(Crc(data), 0xCBF43926u);  // CRC-32's published check value
    for (std::size_t at = 0; at <= data.size(); ++at) {
        SCOPED_TRACE(at);
        const std::string head = data.substr(0, at), tail = data.substr(at);
        EXPECT_EQ(CrcOfJoined(Crc(head), Crc(tail), tail.size()), 0xCBF43926u);
        EXPECT_EQ(CrcOfTail(0xCBF43926u, Crc(head), tail.size()), Crc(tail));
        // A wrong stored CRC gives a tail CRC wrong by exactly the same bits.
        EXPECT_EQ(CrcOfTail(0xCBF43926u ^ 0x00F0000Fu, Crc(head), tail.size()), Crc(tail) ^ 0x00F0000Fu);
    }
}

}  // namespace
}  // namespace engine::deflate
