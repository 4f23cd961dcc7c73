// workbook.bin on small record streams: windows and sheets into the model,
// changes written in place, a missing views block inserted only when the
// default window changed.
#include <gtest/gtest.h>

#include "engine/xlsb/error.h"
#include "engine/xlsb/record_types.h"
#include "engine/xlsb/workbook_part.h"
#include "records.h"

namespace engine::xlsb {
namespace {

using namespace records;

// A minimal start of the part. The 0x80 record is one the reader passes over, so comparing whole
// saves also shows that such records survive.
const std::string kHead = Rec(rt::kBeginBook) + Rec(0x80, "00000000") + Rec(rt::kWbProp, "200001000000000000000000");
// 29 bytes: geometry, tab ratio 600, itabFirst, itabCur, flags.
std::string BookView(std::uint32_t first, std::uint32_t active, const char* flags) {
    // Twenty fixed bytes, eight zero bytes for the two tab indexes and one flags byte make 29.
    // Only the low byte of each index is set, so first and active must stay below 256.
    std::string p = Hex("78000000 0f000000 b63a0000 0b220000 58020000") + std::string(8, '\0') + Hex(flags);
    p[20] = static_cast<char>(first);
    p[24] = static_cast<char>(active);
    return EncodeRecord(rt::kBookView, p);
}
// hsState, iTabID, strRelID "rId1", strName as UTF-16.
std::string BundleSh(std::uint32_t state, const char* relId, const char* nameHex, std::uint32_t units) {
    std::string p = Hex("00000000 01000000");
    p[0] = static_cast<char>(state);
    const std::string id = relId;
    p += std::string(1, static_cast<char>(id.size())) + std::string(3, '\0');
    for (char c : id) p += std::string(1, c) + std::string(1, '\0');
    // units is given by hand and must match nameHex: 5300 3200 is two units.
    // MalformedPartsAreRefused relies on this count lying just before the name.
    p += std::string(1, static_cast<char>(units)) + std::string(3, '\0') + Hex(nameHex);
    return EncodeRecord(rt::kBundleSh, p);
}
// The first sheet is hidden and the second visible, so a wrong state or a swapped order shows. The
// first name has four units for three characters.
const std::string kSheets = Rec(rt::kBeginBundleShs) +
                            BundleSh(1, "rId1", "6888 fc30 40d8 00dc", 4) +  // 表ー + U+20000 (a surrogate pair)
                            BundleSh(0, "rId2", "5300 3200", 2) + Rec(rt::kEndBundleShs);
const std::string kTail = Rec(0x9D, "0000000000000000") + Rec(0x84);

WorkbookPart Read(const std::string& text) { return ReadWorkbookPart(text, "xl/workbook.bin"); }

// Does a whole save in memory: read, model, change a copy, turn the difference into an edit. The
// edit replaces the first oldPrefixLength bytes and the rest of the text follows unchanged. With
// no edit the input comes back as it was.
std::string Saved(const std::string& text, const std::function<void(model::WorkbookViews&)>& change) {
    const WorkbookPart part = Read(text);
    const model::WorkbookViews before = WorkbookModel(part);
    model::WorkbookViews after = before;
    change(after);
    const auto edit = WorkbookPartEdit(part, before, after);
    return edit ? edit->newPrefix + text.substr(edit->oldPrefixLength) : text;
}

TEST(WorkbookPart, ReadsWindowsAndSheets) {
    const std::string text = kHead + Rec(rt::kBeginBookViews) + BookView(1, 1, "78") + BookView(0, 0, "79") +
                             Rec(rt::kEndBookViews) + kSheets + kTail;
    const model::WorkbookViews book = WorkbookModel(Read(text));
    ASSERT_EQ(book.windows.size(), 2u);
    EXPECT_EQ(book.windows[0], (model::Window{1, 1}));
    EXPECT_EQ(book.windows[1], (model::Window{0, 0}));
    ASSERT_EQ(book.sheets.size(), 2u);
    EXPECT_EQ(book.sheets[0].name, "表ー\xf0\xa0\x80\x80");
    EXPECT_EQ(book.sheets[0].visibility, model::Visibility::Hidden);
    EXPECT_EQ(book.sheets[1].name, "S2");
    EXPECT_EQ(Read(text).sheets[1].relationshipId, "rId2");
}

TEST(WorkbookPart, ChangesArePatchedInPlace) {
    const std::string views = Rec(rt::kBeginBookViews) + BookView(1, 1, "78") + BookView(1, 0, "79") +
                              Rec(rt::kEndBookViews);
    const std::string saved = Saved(kHead + views + kSheets + kTail, [](model::WorkbookViews& b) {
        b.windows[0] = {0, 0};
        b.sheets[0].visibility = model::Visibility::Visible;
    });
    // Only window 0 and the first sheet's state differ. BookView takes first before active while
    // Window holds them the other way round, so BookView(1, 0) is the untouched window with active
    // tab 0.
    const std::string expected = kHead + Rec(rt::kBeginBookViews) + BookView(0, 0, "78") + BookView(1, 0, "79") +
                                 Rec(rt::kEndBookViews) + Rec(rt::kBeginBundleShs) +
                                 BundleSh(0, "rId1", "6888 fc30 40d8 00dc", 4) + BundleSh(0, "rId2", "5300 3200", 2) +
                                 Rec(rt::kEndBundleShs) + kTail;
    EXPECT_EQ(ToHex(saved), ToHex(expected));
}

TEST(WorkbookPart, MissingViewsGetADefaultWindowWrittenOnlyWhenChanged) {
    const std::string text = kHead + kSheets + kTail;
    const WorkbookPart part = Read(text);
    EXPECT_EQ(WorkbookModel(part).windows, std::vector<model::Window>{model::Window{}});
    EXPECT_EQ(Saved(text, [](model::WorkbookViews&) {}), text);
    // The block lands between kHead and kSheets, since the insertion point moves to the start of
    // the sheet list. In the bytes below, 9e01 is the record type and 1d its size, 29.
    const std::string saved = Saved(text, [](model::WorkbookViews& b) { b.windows[0].activeTab = 1; });
    // Excel's new window: 240, 15, 16095 × 9660 twips, tab ratio 600, flags 0x78.
    const std::string view = "9e01 1d f0000000 0f000000 df3e0000 bc250000 58020000 00000000 01000000 78";
    EXPECT_EQ(ToHex(saved), ToHex(kHead + Rec(rt::kBeginBookViews) + Hex(view) + Rec(rt::kEndBookViews) + kSheets + kTail));
}

TEST(WorkbookPart, MalformedPartsAreRefused) {
    const std::string views = Rec(rt::kBeginBookViews) + BookView(0, 0, "78") + Rec(rt::kEndBookViews);
    std::string longName = BundleSh(0, "rId1", "5300", 1);
    // The last six bytes are a four-byte count and the one unit, so this is the count's low byte.
    longName[longName.size() - 6] = 9;  // nine UTF-16 units said, one there
    // The cases end at different checks: a missing end record, payloads below 29 and 8 bytes, a
    // count past the payload, a part cut at 100 bytes, a wrong first record, no record at all. In
    // the first case the sheet records are swallowed by the open views block.
    const struct {
        const char* what;
        std::string text;
    } cases[] = {
        {"views never end", kHead + Rec(rt::kBeginBookViews) + BookView(0, 0, "78") + kSheets + kTail},
        {"short window", kHead + Rec(rt::kBeginBookViews) + Rec(rt::kBookView, "00000000") + Rec(rt::kEndBookViews)},
        {"name past the record", kHead + views + Rec(rt::kBeginBundleShs) + longName + Rec(rt::kEndBundleShs)},
        {"short sheet record", kHead + views + Rec(rt::kBeginBundleShs) + Rec(rt::kBundleSh, "0000") + kTail},
        {"record cut short", (kHead + views + kSheets).substr(0, 100)},
        {"not a workbook", Rec(rt::kBeginSheet) + kTail},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(Read(c.text), Error);
    }
}

}  // namespace
}  // namespace engine::xlsb
