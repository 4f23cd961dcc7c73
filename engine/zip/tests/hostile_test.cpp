// Damaged and hostile archives: each gives a clear error, never a crash or a
// hang, and a failed save leaves the original as it was with no temporary file.
#include <gtest/gtest.h>

#include "engine/zip/archive.h"
#include "engine/zip/rewrite.h"
#include "support.h"

namespace engine::zip {
namespace {

using namespace testing;

struct HostileCase {
    const char* file;
    bool inRepository;  // a real workbook kept in the repository, else a generated fixture
    const char* part;   // the part that fails when read, or nullptr when the archive fails to open
    const char* message;
};

void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.file; }

class Hostile : public ::testing::TestWithParam<HostileCase> {};

TEST_P(Hostile, GivesItsErrorAndLeavesTheFileUntouched) {
    const HostileCase& c = GetParam();
    TempDir dir;
    const fs::path file = dir.Copy((c.inRepository ? DataDir() : FixtureDir()) / c.file);
    const std::string before = ReadFile(file);

    if (!c.part) {
        try {
            Archive archive(file);
            FAIL() << "opened";
        } catch (const Error& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    } else {
        const Archive archive(file);
        const Entry* e = archive.Find(c.part);
        ASSERT_NE(e, nullptr);
        try {
            archive.ReadAll(*e, std::size_t{1} << 31);
            FAIL() << "read";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
        // Saving a change to that part fails the same way.
        try {
            Rewrite(archive, {{c.part, "<x/>", 0}}, file);
            FAIL() << "saved";
        } catch (const Error& error) {
            EXPECT_STREQ(error.what(), c.message);
        }
    }
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{file.filename().string()});
}

// What the engine refuses for the bytes after its end record, Python's
// zipfile refuses too (it wrote no listing of them); the comment that runs
// past the end of the file it reads cut short, where the engine refuses a
// file that was cut.
TEST(Hostile, ArchivesWhoseEndReadersMisreadAreRefusedByPythonToo) {
    for (const char* file : {"fake_end.zip", "fake_end_short.zip", "far_trailing.zip"})
        EXPECT_FALSE(fs::exists(FixtureDir() / "python" / (std::string(file) + ".tsv"))) << file;
    EXPECT_TRUE(fs::exists(FixtureDir() / "python" / "trailing.zip.tsv"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Hostile,
    ::testing::Values(
        HostileCase{"empty.zip", false, nullptr, "ZIP 形式が壊れています (ZIP の終端レコードより短いファイルです)"},
        HostileCase{"garbage.zip", false, nullptr, "ZIP 形式が壊れています (ファイルの最後の 64 KiB に終端レコードがありません)"},
        HostileCase{"truncated.zip", false, nullptr, "ZIP 形式が壊れています (ファイルの最後の 64 KiB に終端レコードがありません)"},
        HostileCase{"overlapping.zip", false, nullptr, "ZIP 形式が壊れています (_rels/.rels が次のエントリに重なっています)"},
        // A record whose name runs past the directory, with its sizes left to its ZIP64 field.
        HostileCase{"central_past_end.zip", false, nullptr,
                    "ZIP 形式が壊れています (中央ディレクトリのレコードが中央ディレクトリの終わりを越えています)"},
        // Readers that search from the back (Python's zipfile among them: it
        // reads none of these) take the signature in the bytes after the end
        // record for the end.
        HostileCase{"fake_end.zip", false, nullptr, "ZIP 形式が壊れています (終端レコードの後ろのバイトに、別の終端レコードの署名があります)"},
        HostileCase{"fake_end_short.zip", false, nullptr, "ZIP 形式が壊れています (終端レコードの後ろのバイトに、別の終端レコードの署名があります)"},
        HostileCase{"far_trailing.zip", false, nullptr, "ZIP 形式が壊れています (ファイルの最後の 64 KiB に終端レコードがありません)"},
        HostileCase{"comment_past_end.zip", false, nullptr, "ZIP 形式が壊れています (終端レコードのコメントがファイルの終わりを越えています)"},
        HostileCase{"duplicate.zip", false, nullptr, "同じ名前のエントリが複数あります (XL/Workbook.xml)"},
        HostileCase{"encrypted.zip", false, nullptr, "暗号化されたエントリがあります (xl/workbook.xml)"},
        HostileCase{"bad_crc.zip", false, "xl/worksheets/sheet1.xml", "圧縮データが壊れています (xl/worksheets/sheet1.xml)"},
        HostileCase{"bomb.zip", false, "xl/worksheets/sheet1.xml", "展開後のサイズが大きすぎます (xl/worksheets/sheet1.xml)"},
        HostileCase{"unsupported_method.zip", false, "xl/workbook.xml", "対応していない圧縮方式です (xl/workbook.xml)"},
        // Inflates to 699 bytes where its directory says 697.
        HostileCase{"calamine-issue252.xlsx", true, "xl/_rels/workbook.xml.rels", "展開後のサイズが大きすぎます (xl/_rels/workbook.xml.rels)"}),
    [](const auto& info) {
        std::string name = info.param.file;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

}  // namespace
}  // namespace engine::zip
