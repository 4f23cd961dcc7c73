// Damaged and hostile binary workbooks, made from a real one with one part
// replaced: a clear message naming the file, no crash, nothing written;
// and saves that must not happen (read-only, changed since opened, a
// damaged binary index) leave the file as it was.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/little_endian.h"
#include "engine/xlsb/record_types.h"
#include "engine/xlsb/xlsb_document.h"
#include "platform/error.h"
#include "records.h"
#include "support.h"

namespace engine::xlsb {
namespace {

using namespace support;
using namespace records;

// Both constants reappear in the expected messages: the damaged copy keeps this file name and the
// replaced part keeps its path, so each error can be checked for naming them.
const char* const kBook = "sheetjs-sheet_visibility.xlsb";
const char* const kSheet = "xl/worksheets/sheet1.bin";

// The offset of the first record of a type in a part.
std::uint64_t Find(const std::string& part, std::uint32_t type) {
    // The offset is where the record's header starts, so callers add the header length themselves
    // to reach the payload.
    for (const RawRecord& r : Records(part))
        if (r.type == type) return r.offset;
    // Throwing makes a corpus workbook without the record fail the test at once, instead of
    // damaging the part at a meaningless offset.
    throw std::runtime_error("no such record");
}

// Turns the outcome of opening into text the caller can search. A successful open gives
// "(opened)", which matches no expected reason, and an exception of another type escapes and fails
// the test.
std::string Message(const fs::path& file) {
    try {
        OpenXlsbDocument(file);
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "(opened)";
}

TEST(HostileXlsb, DamagedPartsAreRefusedWithTheirReason) {
    const std::string sheet = PartContent(Corpus() / kBook, kSheet);
    const std::uint64_t view = Find(sheet, rt::kBeginWsView), sel = Find(sheet, rt::kSel);
    const std::uint64_t end = Find(sheet, rt::kEndWsViews);
    std::string lyingCount = sheet;
    // Three header bytes (two of type, one of size) and 16 payload bytes lead to the range count.
    // 0x10000 ranges of 16 bytes would take 1 MiB, far more than the record holds.
    Set32(lyingCount, sel + 3 + 16, 0x10000);
    std::string neverEnds = sheet;
    // Removes the end record alone, so the records after the views follow directly and the reader
    // has to notice that the list was never closed.
    neverEnds.erase(end, Rec(rt::kEndWsViews).size());
    // Views that never end, far past what is read of a sheet before its views.
    std::string huge = Rec(rt::kBeginSheet) + Rec(rt::kBeginWsViews);
    // One type byte, two size bytes and 4000 of payload make 4003 bytes, so passing 17 MiB takes
    // about 4450 of them. Each is well formed, which leaves the total length as the only thing to
    // refuse.
    const std::string filler = EncodeRecord(0x00, std::string(4000, 'x'));
    while (huge.size() < (17u << 20)) huge += filler;
    // In the hex cases `93 01` is type 0x93. `ff 01` is size 255 with two bytes following, while
    // `ff ff ff 7f` is 268435455, the largest size a header can hold, and is refused as too large
    // rather than as cut short.
    const struct {
        const char* what;
        const char* part;
        std::string content;
        const char* reason;
    } cases[] = {
        {"record cut short", kSheet, sheet.substr(0, view + 10), "途中で切れています"},
        {"size past the part", kSheet, Rec(rt::kBeginSheet) + Hex("93 01 ff 01 00 00"), "途中で切れています"},
        {"largest size", kSheet, Rec(rt::kBeginSheet) + Hex("93 01 ff ff ff 7f 00 00"), "大きすぎます"},
        {"count that lies", kSheet, lyingCount, "選択範囲の数"},
        {"views that never end", kSheet, neverEnds, "ビューの一覧の終わりがありません"},
        {"views past the limit", kSheet, huge, "大きすぎます"},
        {"not a sheet", kSheet, Rec(rt::kBeginBook), "シートの部品ではありません"},
        {"workbook cut short", "xl/workbook.bin", PartContent(Corpus() / kBook, "xl/workbook.bin").substr(0, 150),
         "途中で切れています"},
    };
    TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir.Path() / kBook;
        ReplacePart(Corpus() / kBook, c.part, c.content, file);
        const std::string bytes = ReadFile(file);
        const std::string message = Message(file);
        EXPECT_NE(message.find(std::string("ブック「") + kBook + "」を開けません: ファイルが壊れています"), std::string::npos)
            << message;
        EXPECT_NE(message.find(c.part), std::string::npos) << message;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        // Opening must not touch the file even when it fails, so the bytes are compared with those
        // read just before.
        EXPECT_EQ(ReadFile(file), bytes);
    }
}

TEST(HostileXlsb, SavesThatMustNotHappenLeaveTheFile) {
    TempDir dir;
    {
        const fs::path file = dir.Copy(Corpus() / kBook);
        const std::string bytes = ReadFile(file);
        const auto doc = OpenXlsbDocument(file);
        Tidy(doc->Views());
        // Write permission goes only after opening, so the refusal has to come from Save.
        fs::permissions(file, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove);
        try {
            doc->Save();
            ADD_FAILURE() << "saved a read-only file";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("読み取り専用"), std::string::npos) << e.what();
        }
        EXPECT_EQ(ReadFile(file), bytes);
        // Restored because some systems, Windows among them, will not delete a read-only file, and
        // the temporary directory has to be cleared.
        fs::permissions(file, fs::perms::owner_write, fs::perm_options::add);
    }
    {
        const fs::path file = dir.Copy(Corpus() / "sheetjs-apachepoi_50939.xls.xlsb");
        const auto doc = OpenXlsbDocument(file);
        Tidy(doc->Views());
        const std::string changed = ReadFile(file) + "x";  // someone else saved it meanwhile
        // The stream is a temporary, closed at the end of this statement, so the longer file is on
        // disk before Save looks at it.
        std::ofstream(file, std::ios::binary) << changed;
        try {
            doc->Save();
            ADD_FAILURE() << "saved over a file changed since it was opened";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("開いた後に別のプログラムで変更された"), std::string::npos) << e.what();
        }
        // Compared with the other program's version, not the one that was opened: that is the
        // content a save would have destroyed.
        EXPECT_EQ(ReadFile(file), changed);
    }
    {
        // The index is read only when the views change length: a damaged
        // one stops the save, not the opening.
        const fs::path original = Corpus() / "sheetjs-apachepoi_12843-1.xls.xlsb";
        const fs::path file = dir.Path() / "damaged-index.xlsb";
        ReplacePart(original, "xl/worksheets/binaryIndex1.bin",
                    PartContent(original, "xl/worksheets/binaryIndex1.bin").substr(0, 40), file);
        const std::string bytes = ReadFile(file);
        // Outside the try block on purpose: an exception here fails the test, since the damaged
        // index must not prevent opening.
        const auto doc = OpenXlsbDocument(file);
        Tidy(doc->Views());
        try {
            doc->Save();
            ADD_FAILURE() << "saved with a damaged binary index";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("」を保存できません: 部品 xl/worksheets/binaryIndex1.bin"),
                      std::string::npos)
                << e.what();
        }
        EXPECT_EQ(ReadFile(file), bytes);
        // The directory is shared by the three blocks, so this also catches leftovers of the two
        // earlier refused saves.
        for (const auto& e : fs::directory_iterator(dir.Path()))
            EXPECT_NE(e.path().filename().string().front(), '.') << "temporary file left: " << e.path();
    }
}

}  // namespace
}  // namespace engine::xlsb
