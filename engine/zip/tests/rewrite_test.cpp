/*
 * Checks that Rewrite replaces the beginnings of chosen parts and carries the rest of an archive
 * over unchanged. The tests that save work on a copy in a TempDir, build Replacements next to the
 * content they should lead to, call Rewrite on that copy, and read the result back with a fresh
 * Archive. Where parts were changed, Python verifies the result against the untouched fixture as
 * well. Further tests look at how large and small parts reuse their original compressed bytes, and
 * at changes that must be refused with the file left alone.
 */
#include "engine/zip/rewrite.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/zip/part_encoder.h"
#include "support.h"

namespace engine::zip {
namespace {

using namespace testing;

constexpr std::size_t kNoLimit = std::size_t{1} << 31;

// Gives a name GoogleTest accepts. The extension is lost, so two archives in the list below must
// not share a stem.
std::string TestName(const fs::path& p) {
    std::string name = p.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// An archive listed here must have at least one entry and be readable in full, since the test of
// changed parts reads the content of each entry. One with a damaged part needs a test of its own.
const std::vector<fs::path> kReadableArchives = {
    FixtureDir() / "deflated.zip",          FixtureDir() / "stored.zip",
    FixtureDir() / "descriptors.zip",       FixtureDir() / "descriptors64.zip",
    FixtureDir() / "hand_made.zip",         FixtureDir() / "zip64.zip",
    DataDir() / "xlsxwriter-panes01.xlsx",  DataDir() / "poi-56278.xlsx",
    DataDir() / "openpyxl-empty_libre.xlsx", DataDir() / "poi-stress002.xlsx",
    FixtureDir() / "trailing.zip",          FixtureDir() / "comment_trailing.zip",
    FixtureDir() / "zip64_trailing.zip"};

// The archive Rewrite returns describes the file exactly as a fresh read of it does.
void ExpectAsReadBack(const Archive& written) {
    // Reads from disk, so the written file must still exist when this is called.
    const Archive reread(written.Path());
    EXPECT_EQ(written.FileSize(), reread.FileSize());
    ASSERT_EQ(written.Entries().size(), reread.Entries().size());
    for (std::size_t i = 0; i < reread.Entries().size(); ++i) {
        const Entry &w = written.Entries()[i], &r = reread.Entries()[i];
        SCOPED_TRACE(r.name);
        EXPECT_EQ(std::tie(w.name, w.method, w.flags, w.crc32, w.compressedSize, w.uncompressedSize, w.localHeaderOffset,
                           w.dataOffset, w.descriptorLength),
                  std::tie(r.name, r.method, r.flags, r.crc32, r.compressedSize, r.uncompressedSize, r.localHeaderOffset,
                           r.dataOffset, r.descriptorLength));
        // EXPECT_TRUE reports a difference without printing both values, which for whole files and
        // parts below would flood the log.
        EXPECT_TRUE(w.centralRecord == r.centralRecord);
    }
    const ArchiveEnd &w = written.End(), &r = reread.End();
    EXPECT_EQ(std::tie(w.centralOffset, w.centralSize, w.comment, w.trailing, w.zip64, w.zip64MadeBy, w.zip64Needed,
                       w.zip64DiskCount, w.countSaturated, w.sizeSaturated, w.offsetSaturated),
              std::tie(r.centralOffset, r.centralSize, r.comment, r.trailing, r.zip64, r.zip64MadeBy, r.zip64Needed,
                       r.zip64DiskCount, r.countSaturated, r.sizeSaturated, r.offsetSaturated));
}

class RewriteOf : public ::testing::TestWithParam<fs::path> {};

TEST_P(RewriteOf, NoChangesGivesAnIdenticalFile) {
    TempDir dir;
    const fs::path file = dir.Copy(GetParam());
    const std::string before = ReadFile(file);
    // The unnamed source Archive lives until the end of this statement, so it still exists while
    // the result is compared.
    ExpectAsReadBack(Rewrite(Archive(file), {}, file));
    EXPECT_TRUE(ReadFile(file) == before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{file.filename().string()});
}

// The first entry in the file replaced whole (so every later entry moves), the
// workbook part given a longer prefix, the last entry a shorter one, and a stored
// entry changed: we and Python must read the result, find the new contents, and
// every other entry byte for byte as it was, in the same order.
TEST_P(RewriteOf, ChangedPartsAreReadableAndTheRestIsCopiedRaw) {
    TempDir dir;
    const fs::path file = dir.Copy(GetParam());
    const std::vector<PyEntry> inFileOrder = InFileOrder(PythonList(file));
    ASSERT_FALSE(inFileOrder.empty());
    const Archive source(file);
    std::map<std::string, std::string> expected;
    std::vector<Replacement> changes;
    // Records a change and the content it should give. A name already changed is skipped, because
    // Rewrite refuses two replacements for one entry; in an archive with a single entry, first and
    // last are the same.
    auto change = [&](const std::string& name, const std::string& prefix, std::uint64_t oldPrefix) {
        if (expected.count(name)) return;
        const std::string old = source.ReadAll(*source.Find(name), kNoLimit);
        // Rewrite refuses a prefix longer than the part, and substr would throw. For a part of 3
        // bytes, a request for 5 becomes 3 and nothing of the old content is left.
        oldPrefix = std::min<std::uint64_t>(oldPrefix, old.size());
        expected[name] = prefix + old.substr(oldPrefix);
        changes.push_back({name, prefix, oldPrefix});
    };
    // An old prefix as long as the part leaves no old content behind the new text.
    change(inFileOrder.front().name, "<replaced whole=\"yes\"/>", inFileOrder.front().uncompressedSize);
    // Takes the name as the archive spells it: Find ignores case, but the keys of `expected` do
    // not.
    if (source.Find("xl/workbook.xml")) change(source.Find("xl/workbook.xml")->name, "<!-- a longer prefix -->", 10);
    change(inFileOrder.back().name, "", 5);
    for (const PyEntry& e : inFileOrder)
        if (e.method == 0 && e.uncompressedSize > 0) {
            // The arrow is 3 bytes in UTF-8, so 9 bytes take the place of 1 and the part grows by
            // 8. The loop stops at the first stored entry with content, even if that one was
            // changed above and the call does nothing.
            change(e.name, "stored→", 1);
            break;
        }
    const std::string before = ReadFile(file);

    // The check before the rename sees the written file's directory, every part the rewrite
    // copied marked so, and the new content of every part it changed.
    std::map<std::string, std::string> original;  // read now: Windows renames no file held open
    for (const Entry& e : source.Entries()) original[e.name] = source.ReadAll(e, kNoLimit);
    // The entries and the end record of `source` are still used after this, and Rewrite still
    // takes it as its source.
    source.CloseFile();
    // Counts the entries the check went through. Without it, a check that was never called, or
    // that stopped early, could go unnoticed.
    std::size_t checked = 0;
    const WrittenCheck check = [&](const WrittenArchive& written) {
        ASSERT_EQ(written.File().Entries().size(), source.Entries().size());
        for (const Entry& e : written.File().Entries()) {
            SCOPED_TRACE(e.name);
            // Compares addresses: Find must return the very entry in the list, not an equal copy.
            EXPECT_EQ(written.Find(e.name), &e);
            EXPECT_EQ(written.Copied(e), expected.count(e.name) == 0);
            const std::string content = written.ReadAll(e, kNoLimit);
            if (expected.count(e.name)) EXPECT_TRUE(content == expected[e.name]);
            else EXPECT_TRUE(content == original[e.name]);
            std::string streamed;
            const auto reader = written.Open(e);
            char buffer[1000];
            while (const std::size_t n = reader->Read(buffer, sizeof buffer)) streamed.append(buffer, n);
            EXPECT_TRUE(streamed == content);
            ++checked;
        }
    };
    ExpectAsReadBack(Rewrite(source, changes, file, check));
    EXPECT_EQ(checked, source.Entries().size());

    EXPECT_EQ(dir.Names(), std::vector<std::string>{file.filename().string()});
    const Archive reread(file);
    ASSERT_EQ(reread.Entries().size(), source.Entries().size());
    const std::string after = ReadFile(file);
    for (std::size_t i = 0; i < source.Entries().size(); ++i) {
        const Entry& was = source.Entries()[i];
        const Entry& is = reread.Entries()[i];
        SCOPED_TRACE(was.name);
        EXPECT_EQ(is.name, was.name);
        if (expected.count(was.name)) {
            EXPECT_EQ(reread.ReadAll(is, kNoLimit), expected[was.name]);
        } else {
            EXPECT_EQ(is.compressedSize, was.compressedSize);
            // The data may have moved, so each side is taken at its own offset; only the
            // compressed bytes must agree.
            EXPECT_TRUE(after.compare(is.dataOffset, is.compressedSize, before, was.dataOffset, was.compressedSize) == 0);
        }
    }
    EXPECT_EQ(reread.End().comment, source.End().comment);
    EXPECT_TRUE(reread.End().trailing == source.End().trailing);
    // `file` now holds the result, so the original to compare with is the fixture it was copied
    // from.
    PythonVerifyRewrite(GetParam(), file, changes);
}

INSTANTIATE_TEST_SUITE_P(Archives, RewriteOf, ::testing::ValuesIn(kReadableArchives),
                         [](const auto& info) { return TestName(info.param); });

// ReadAll refuses one part of this workbook. With nothing to change, the rewrite must pass that
// part through instead of failing on it.
TEST(Rewrite, DamagedUnchangedPartsAreKeptAsTheyAre) {
    TempDir dir;
    const fs::path file = dir.Copy(DataDir() / "calamine-issue252.xlsx");
    const std::string before = ReadFile(file);
    ExpectAsReadBack(Rewrite(Archive(file), {}, file));
    EXPECT_TRUE(ReadFile(file) == before);
}

// Parts of several MB are spliced: only the head is re-compressed and the
// original compressed bytes after the splice point are reused as they are.
TEST(Rewrite, LargePartsKeepTheirOriginalCompressedTail) {
    TempDir dir;
    const fs::path file = dir.Copy(FixtureDir() / "large.zip");
    const Archive source(file);
    const std::string original = ReadFile(file);
    std::map<std::string, std::string> expected;
    std::vector<Replacement> changes;
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "xl/worksheets/sheet" + std::to_string(i) + ".xml";
        const std::string old = source.ReadAll(*source.Find(name), kNoLimit);
        // The closing tag is 13 characters long, so this is the offset of the first byte after it.
        const std::size_t viewsEnd = old.find("</sheetViews>") + 13;
        const std::string views = "<sheetViews><sheetView workbookViewId=\"0\"" + std::string(i * 7, ' ') + "/></sheetViews>";
        // The old prefix is counted from the start of the part, so the new one must repeat what
        // stands before the views.
        const std::string prefix = old.substr(0, old.find("<sheetViews>")) + views;
        changes.push_back({name, prefix, viewsEnd});
        expected[name] = prefix + old.substr(viewsEnd);
    }
    ExpectAsReadBack(Rewrite(source, changes, file));

    const std::string after = ReadFile(file);
    const Archive reread(file);
    for (const auto& [name, content] : expected) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(reread.ReadAll(*reread.Find(name), kNoLimit) == content);
        const Entry& e = *source.Find(name);
        // The second half of the old compressed data lies well behind the change near the start.
        // Finding it by a search over whole bytes shows that the bits were reused and also kept
        // their position within the byte; shifted by even one bit, they would not match.
        const std::string tail = original.substr(e.dataOffset + e.compressedSize / 2, e.compressedSize / 2);
        EXPECT_NE(after.find(tail), std::string::npos);
    }
    // The six changed parts together may add less than 4 KiB.
    EXPECT_LT(after.size(), original.size() + 4096);
    PythonVerifyRewrite(FixtureDir() / "large.zip", file, changes);
}

// A small part goes on with its original bits from a point a short search
// found; where a copy further on reaches back over the change, the check
// finds it wrong and the part is written again from the full search.
TEST(Rewrite, APartWrittenFromAWrongLikelyPointIsWrittenAgain) {
    TempDir dir;
    const fs::path file = dir.Copy(FixtureDir() / "far_copy.zip");
    const Archive source(file);
    const std::string name = "xl/worksheets/sheet1.xml";
    const Entry& e = *source.Find(name);
    const std::string old = source.ReadAll(e, kNoLimit);
    const std::size_t viewsEnd = old.find("</sheetViews>") + 13;
    const std::string prefix = old.substr(0, old.find("<sheetViews>")) + "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
    const Replacement change{name, prefix, viewsEnd};
    const std::string expected = prefix + old.substr(viewsEnd);

    // The short search's point is wrong here: the copy lies beyond its reach.
    std::string guessed;
    // Encodes the part directly with the short search, outside Rewrite, so that the output of the
    // first guess can be seen.
    const detail::EncodedPart p = detail::EncodePart(
        source, e, change, [&](const char* d, std::size_t n) { guessed.append(d, n); }, true, nullptr, deflate::kLikelyReach);
    ASSERT_TRUE(p.resumeLikely);
    // A deflate copy names its source by distance back from its own position. If the new head has
    // another length, a reused copy that reaches back over the change picks up other bytes than
    // before.
    EXPECT_NE(InflateRaw(guessed), expected);

    const std::string original = ReadFile(file);
    ExpectAsReadBack(Rewrite(source, {change}, file));
    const Archive reread(file);
    EXPECT_TRUE(reread.ReadAll(*reread.Find(name), kNoLimit) == expected);
    // Still going on with the original's bits (not compressed afresh).
    const std::string tail = original.substr(e.dataOffset + e.compressedSize / 2, e.compressedSize / 2);
    // Correct content alone would also come from compressing the whole part again; the surviving
    // tail rules that out.
    EXPECT_NE(ReadFile(file).find(tail), std::string::npos);
    PythonVerifyRewrite(FixtureDir() / "far_copy.zip", file, {change});
}

// A real workbook whose sheet part inflates to 57 MB.
TEST(Rewrite, SplicesARealWorkbooksLargeSheet) {
    TempDir dir;
    const fs::path file = dir.Copy(DataDir() / "sheetjs-large_strings.xlsx");
    const std::string name = "xl/worksheets/sheet1.xml";
    const Archive source(file);
    const std::string old = source.ReadAll(*source.Find(name), kNoLimit);
    const std::size_t at = old.find("<sheetView");
    ASSERT_NE(at, std::string::npos);
    const std::string prefix = old.substr(0, at) + "<sheetView zoomScale=\"100\" ";
    Rewrite(source, {{name, prefix, at + 11}}, file);
    const Archive reread(file);
    EXPECT_TRUE(reread.ReadAll(*reread.Find(name), kNoLimit) == prefix + old.substr(at + 11));
    PythonVerifyRewrite(DataDir() / "sheetjs-large_strings.xlsx", file, {{name, prefix, at + 11}});
}

TEST(Rewrite, RefusesReplacementsThatDoNotFitTheArchive) {
    TempDir dir;
    const fs::path file = dir.Copy(FixtureDir() / "deflated.zip");
    const std::string before = ReadFile(file);
    const Archive archive(file);
    const std::uint64_t size = archive.Find("xl/workbook.xml")->uncompressedSize;
    // In turn: a part that does not exist, an old prefix one byte longer than the part (the full
    // size is still allowed), and two replacements whose names differ only in case and so mean the
    // same entry.
    const std::vector<std::vector<Replacement>> bad = {
        {{"xl/missing.xml", "x", 0}},
        {{"xl/workbook.xml", "x", size + 1}},
        {{"xl/workbook.xml", "x", 0}, {"XL/workbook.xml", "y", 0}},
    };
    for (const auto& changes : bad) {
        // The same Archive serves the following cases too, which works because a refused call
        // leaves the file as it was.
        EXPECT_THROW(Rewrite(archive, changes, file), Error);
        EXPECT_EQ(ReadFile(file), before);
        EXPECT_EQ(dir.Names(), std::vector<std::string>{file.filename().string()});
    }
}

}  // namespace
}  // namespace engine::zip
