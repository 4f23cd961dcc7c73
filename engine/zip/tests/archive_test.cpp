/*
 * Checks how Archive reads ZIP files: the directory, the end record and the contents of parts. The
 * parameterised test sets its findings beside Python's listing of the same file, entry by entry.
 * The other tests open fixtures for one behaviour at a time: descriptor and ZIP64 detection, bytes
 * after the comment, name lookup, streaming through Open and Read, and the size limit of ReadAll.
 * Streamed content is measured against what ReadAll gives for the same entry. Nothing here writes
 * to the archives, so the tests do not depend on their order.
 */
#include "engine/zip/archive.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "support.h"

namespace engine::zip {
namespace {

using namespace testing;

// 2 GiB, passed to ReadAll where the limit is not what is being tested.
constexpr std::size_t kNoLimit = std::size_t{1} << 31;

// Archives written by Python's zipfile and by the programs behind the real workbooks.
class ReadsOtherWriters : public ::testing::TestWithParam<fs::path> {};

// Entries are paired by index, so Archive must keep them in the order Python lists them, not
// merely find the same set.
TEST_P(ReadsOtherWriters, DirectoryAgreesWithPythonAndEveryPartReads) {
    const fs::path file = GetParam();
    const Archive archive(file);
    const PyListing py = PythonList(file);
    ASSERT_EQ(archive.Entries().size(), py.entries.size());
    for (std::size_t i = 0; i < py.entries.size(); ++i) {
        const Entry& e = archive.Entries()[i];
        const PyEntry& p = py.entries[i];
        SCOPED_TRACE(p.name);
        EXPECT_EQ(e.name, p.name);
        EXPECT_EQ(e.method, p.method);
        EXPECT_EQ(e.flags, p.flags);
        EXPECT_EQ(e.crc32, p.crc);
        EXPECT_EQ(e.compressedSize, p.compressedSize);
        EXPECT_EQ(e.uncompressedSize, p.uncompressedSize);
        EXPECT_EQ(e.localHeaderOffset, p.headerOffset);
        // ReadAll checks size and CRC itself: the CRC that Python found in
        // the bytes it inflated.
        EXPECT_EQ(archive.ReadAll(e, kNoLimit).size(), e.uncompressedSize);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ReadsOtherWriters,
    ::testing::Values(FixtureDir() / "deflated.zip", FixtureDir() / "stored.zip", FixtureDir() / "descriptors.zip",
                      FixtureDir() / "descriptors64.zip", FixtureDir() / "hand_made.zip",
                      FixtureDir() / "zip64.zip", DataDir() / "xlsxwriter-panes01.xlsx",
                      DataDir() / "poi-56278.xlsx", DataDir() / "openpyxl-empty_libre.xlsx",
                      DataDir() / "poi-stress002.xlsx", DataDir() / "sheetjs-large_strings.xlsx",
                      FixtureDir() / "trailing.zip", FixtureDir() / "comment_trailing.zip",
                      FixtureDir() / "zip64_trailing.zip"),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores here and needs the names to be
        // unique. The extension is dropped, so xlsxwriter-panes01.xlsx becomes xlsxwriter_panes01,
        // and two archives with the same stem would clash.
        std::string name = info.param.stem().string();
        std::replace_if(name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
        return name;
    });

// A descriptor holds a CRC and two sizes, with an optional signature in front: 4+4+4+4 = 16 bytes
// with it, 4+4+8+8 = 24 with ZIP64 sizes, 4+4+4 = 12 without the signature.
TEST(Archive, DescriptorsAndZip64RecordsAreRecognised) {
    const Archive descriptors(FixtureDir() / "descriptors.zip");
    for (const Entry& e : descriptors.Entries()) EXPECT_EQ(e.descriptorLength, 16u) << e.name;
    const Archive descriptors64(FixtureDir() / "descriptors64.zip");
    for (const Entry& e : descriptors64.Entries()) EXPECT_EQ(e.descriptorLength, 24u) << e.name;
    const Archive handMade(FixtureDir() / "hand_made.zip");
    for (const Entry& e : handMade.Entries()) EXPECT_EQ(e.descriptorLength, 12u) << e.name;
    // A name that climbs out of the folder does not stop the archive from opening, and it is found
    // like other names.
    EXPECT_NE(handMade.Find("../outside.xml"), nullptr);

    const Archive zip64(FixtureDir() / "zip64.zip");
    EXPECT_TRUE(zip64.End().zip64);
    EXPECT_EQ(zip64.End().comment, "zip64");
    const Archive deflated(FixtureDir() / "deflated.zip");
    EXPECT_FALSE(deflated.End().zip64);
    EXPECT_EQ(deflated.End().comment, "作成: fixture");
}

// Bytes after the end record's comment, which readers that search from the
// back ignore, are kept apart from the comment, exactly as they are.
TEST(Archive, BytesAfterTheEndRecordAreKeptApartFromTheComment) {
    const struct {
        const char* file;
        std::string comment;
    } cases[] = {{"trailing.zip", ""}, {"comment_trailing.zip", "作成: fixture"}, {"zip64_trailing.zip", "zip64"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string bytes = ReadFile(FixtureDir() / c.file);
        // Held by value, as the Archive is a temporary that is gone after this statement.
        const ArchiveEnd end = Archive(FixtureDir() / c.file).End();
        EXPECT_EQ(end.comment, c.comment);
        // With no trailing bytes the first comparison below would hold trivially.
        ASSERT_FALSE(end.trailing.empty());
        EXPECT_TRUE(bytes.compare(bytes.size() - end.trailing.size(), end.trailing.size(), end.trailing) == 0);
        // The comment must end exactly where the trailing bytes begin, so its start is counted
        // back from the end of the file by both lengths, in bytes.
        EXPECT_TRUE(bytes.compare(bytes.size() - end.trailing.size() - c.comment.size(), c.comment.size(), c.comment) == 0);
    }
    EXPECT_EQ(Archive(FixtureDir() / "deflated.zip").End().trailing, "");
}

TEST(Archive, FindComparesAsciiCaseInsensitively) {
    const Archive archive(FixtureDir() / "deflated.zip");
    const Entry* e = archive.Find("XL/Workbook.XML");
    ASSERT_NE(e, nullptr);
    // The entry keeps the archive's spelling, not the caller's.
    EXPECT_EQ(e->name, "xl/workbook.xml");
    EXPECT_EQ(archive.Find("xl/workbook.xm"), nullptr);
    EXPECT_EQ(archive.Find(""), nullptr);
}

TEST(Archive, PartsStreamInAnyChunkSizeAndMayBeDroppedEarly) {
    const Archive archive(FixtureDir() / "large.zip");
    const Entry& sheet = *archive.Find("xl/worksheets/sheet1.xml");
    const std::string whole = archive.ReadAll(sheet, kNoLimit);

    std::string streamed;
    auto reader = archive.Open(sheet);
    // Three bytes short of 4096, so the ends of the reads drift against 4 KiB steps: 4093, 8186,
    // 12279.
    char buf[4093];
    for (std::size_t n; (n = reader->Read(buf, sizeof buf)) > 0;) streamed.append(buf, n);
    EXPECT_EQ(streamed, whole);
    EXPECT_EQ(reader->Read(buf, sizeof buf), 0u);  // stays at the end

    // A reader of a sheet stops after its view elements: no CRC check, no error.
    auto early = archive.Open(sheet);
    ASSERT_EQ(early->Read(buf, 100), 100u);
    EXPECT_EQ(std::string(buf, 100), whole.substr(0, 100));
    early.reset();

    // Long matches: inflate still has output to give after the last input byte is taken.
    const Archive small(FixtureDir() / "deflated.zip");
    for (int k = 0; k < 8; ++k) {
        const Entry& run = *small.Find("xl/media/run" + std::to_string(k) + ".bin");
        std::string content;
        auto byteByByte = small.Open(run);
        // One byte per call makes the reader hand out a long match in many pieces. A 0 returned
        // too early would end the loop with content cut short, which the comparison catches.
        for (char c; byteByByte->Read(&c, 1) == 1;) content.push_back(c);
        EXPECT_EQ(content, small.ReadAll(run, run.uncompressedSize));
    }

    const Entry& stored = *archive.Find("xl/media/image1.bin");
    EXPECT_EQ(stored.method, 0);
    auto storedReader = archive.Open(stored);
    ASSERT_EQ(storedReader->Read(buf, 10), 10u);
    EXPECT_EQ(std::string(buf, 10), archive.ReadAll(stored, kNoLimit).substr(0, 10));
}

TEST(Archive, ReadAllRefusesPartsLargerThanTheLimit) {
    const Archive archive(FixtureDir() / "deflated.zip");
    const Entry& sheet = *archive.Find("xl/worksheets/sheet1.xml");
    // The limit is inclusive: a part of exactly that size still reads, and a limit one byte lower
    // refuses it.
    EXPECT_EQ(archive.ReadAll(sheet, sheet.uncompressedSize).size(), sheet.uncompressedSize);
    try {
        archive.ReadAll(sheet, sheet.uncompressedSize - 1);
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_STREQ(e.what(), "展開後のサイズが大きすぎます (xl/worksheets/sheet1.xml)");
    }
}

}  // namespace
}  // namespace engine::zip
