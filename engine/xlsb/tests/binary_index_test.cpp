// Offsets into the sheet part held by its binary index move with the
// views block's length; offsets into the index part itself stay.
#include <gtest/gtest.h>

#include "engine/xlsb/binary_index.h"
#include "engine/xlsb/error.h"
#include "engine/xlsb/record_types.h"
#include "records.h"

namespace engine::xlsb {
namespace {

using namespace records;

// BrtIndexBlock: rows 0-31, its BrtIndexRowBlock at 26 in this part.
const std::string kBlock = Rec(rt::kIndexBlock, "00000000 20000000 1a00000000000000 0000000000000000");
std::string RowBlock(const char* baseOffset) {
    return Rec(rt::kIndexRowBlock, std::string("03000000 ") + baseOffset + " 0100 0100 1e000000 b5000000");
}
const std::string kEnd = Rec(0x115);

TEST(BinaryIndex, MovesOffsetsAfterTheViews) {
    const std::string index = kBlock + RowBlock("7a02000000000000") + RowBlock("0001000000000000") +
                              RowBlock("7e21000000000000") + kEnd;
    // From 0x100 on: 0x27a and 0x217e move, 0x100 moves, nothing else does.
    EXPECT_EQ(ToHex(MoveIndexOffsets(index, 0x100, -0x40)),
              ToHex(kBlock + RowBlock("3a02000000000000") + RowBlock("c000000000000000") +
                    RowBlock("3e21000000000000") + kEnd));
    EXPECT_EQ(ToHex(MoveIndexOffsets(index, 0x101, 0x23)),
              ToHex(kBlock + RowBlock("9d02000000000000") + RowBlock("0001000000000000") +
                    RowBlock("a121000000000000") + kEnd));
}

TEST(BinaryIndex, MalformedIndexIsRefused) {
    EXPECT_THROW(MoveIndexOffsets(kBlock + Rec(rt::kIndexRowBlock, "03000000 7a02"), 0, 1), Error);
    EXPECT_THROW(MoveIndexOffsets(kBlock + RowBlock("7a02000000000000").substr(0, 10), 0, 1), Error);
    EXPECT_THROW(MoveIndexOffsets(RowBlock("1000000000000000"), 0, -0x20), Error);  // before the part's start
}

}  // namespace
}  // namespace engine::xlsb
