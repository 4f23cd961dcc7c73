// The record header as Excel writes it, and reading records from a part
// streamed in chunks: only as far as asked, every size checked.
#include <gtest/gtest.h>

#include "engine/xlsb/error.h"
#include "engine/xlsb/record_stream.h"
#include "records.h"

namespace engine::xlsb {
namespace {

using namespace records;

TEST(RecordHeader, EncodesAndDecodesTypeAndSize) {
    const struct {
        std::uint32_t type, size;
        const char* bytes;
    } cases[] = {
        {0x00, 0, "00 00"},                  // BrtRowHdr: one byte each
        {0x7F, 127, "7f 7f"},                // largest one-byte values
        {0x81, 0, "81 01 00"},               // BrtBeginSheet takes two type bytes
        {0x89, 30, "89 01 1e"},              // BrtBeginWsView
        {0x28B, 0, "8b 05 00"},              // BrtCsProp
        {0x9C, 200, "9c 01 c8 01"},          // size over 127: two bytes
        {0x3FFF, 0x0FFFFFFF, "ff 7f ff ff ff 7f"},  // the largest of both
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(EncodeHeader(c.type, c.size), Hex(c.bytes));
        const auto h = ReadHeader(Hex(c.bytes));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->type, c.type);
        EXPECT_EQ(h->size, c.size);
        EXPECT_EQ(h->length, Hex(c.bytes).size());
    }
}

TEST(RecordHeader, CutShortOrOverlongHeaders) {
    EXPECT_FALSE(ReadHeader(Hex("81")));        // type cut short
    EXPECT_FALSE(ReadHeader(Hex("81 01 c8")));  // size cut short
    EXPECT_THROW(ReadHeader(Hex("81 81 01 00")), Error);         // a third type byte
    EXPECT_THROW(ReadHeader(Hex("00 ff ff ff ff 01")), Error);   // a fifth size byte
    EXPECT_THROW(EncodeHeader(0x81, 0x10000000), Error);
}

// Hands out a string one small chunk at a time and counts what it gave.
struct Chunks {
    std::string data;
    std::size_t chunk = 3;
    std::size_t given = 0;
    ChunkReader Reader() {
        return [this](char* buffer, std::size_t n) {
            const std::size_t take = std::min({n, chunk, data.size() - given});
            data.copy(buffer, take, given);
            given += take;
            return take;
        };
    }
};

TEST(RecordStream, ReadsRecordsAcrossChunksAndNoFurtherThanAsked) {
    Chunks part{Rec(0x81) + Rec(0x93, "c9 04 02 00") + std::string(200000, '\0')};
    part.chunk = 2;
    RecordStream stream(part.Reader(), 1 << 20);
    const auto first = stream.Next();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->type, 0x81u);
    EXPECT_EQ(first->offset, 0u);
    const auto second = stream.Next();
    ASSERT_TRUE(second);
    EXPECT_EQ(second->type, 0x93u);
    EXPECT_EQ(second->offset, 3u);
    EXPECT_EQ(stream.Payload(*second), Hex("c9 04 02 00"));
    // Only a little read-ahead past the record asked for.
    EXPECT_LT(part.given, 1000u);
}

TEST(RecordStream, EndsCleanlyAtTheEndOfThePart) {
    RecordStream stream(Rec(0x81) + Rec(0x82));
    EXPECT_TRUE(stream.Next());
    EXPECT_TRUE(stream.Next());
    EXPECT_FALSE(stream.Next());
}

TEST(RecordStream, RefusesRecordsCutShortOrPastTheLimit) {
    const struct {
        const char* what;
        std::string data;
        std::size_t limit;
    } cases[] = {
        {"payload cut short", Rec(0x81) + Hex("93 17 c9 04"), 1 << 20},
        {"header cut short", Rec(0x81) + Hex("93"), 1 << 20},
        {"size past the part", Rec(0x81) + Hex("93 ff ff ff 7f 00"), 1 << 20},
        {"size past the limit", Rec(0x81) + Hex("93 80 80 40") + std::string(100, '\0'), 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Chunks part{c.data};
        RecordStream stream(part.Reader(), c.limit);
        EXPECT_THROW(
            {
                while (stream.Next()) {
                }
            },
            Error);
        EXPECT_LE(part.given, std::max<std::size_t>(c.limit, 64));
        RecordStream whole(c.data);
        EXPECT_THROW(
            {
                while (whole.Next()) {
                }
            },
            Error);
    }
}

}  // namespace
}  // namespace engine::xlsb
