// Writing with splices: what the check sees of the written file is its
// layout as a fresh reading of it finds it, and output that is no XML never
// replaces the workbook.
#include "engine/spreadsheetml/splice_writer.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "engine/spreadsheetml/layout_reader.h"
#include "platform/error.h"
#include "support.h"

namespace engine::spreadsheetml {
namespace {

namespace fs = std::filesystem;
using testing::ExpectSameLayout;
using testing::ReadFile;
using testing::TempDir;

// Compares the layout handed to the check during the write with the one ReadLayout finds in the
// replaced file.
TEST(WriteSpliced, TheCheckSeesTheWrittenLayoutAsAReadingOfTheFile) {
    const TempDir dir;
    const fs::path file = dir.Copy(testing::CorpusDir() / "sheetjs-freeze.xml");
    const WorkbookLayout before = ReadLayout(file);
    ASSERT_FALSE(before.sheets.empty());
    ASSERT_TRUE(before.sheets[0].options);
    // Something written before the first sheet's options moves them.
    const std::uint64_t at = before.sheets[0].options->element.start;
    // Stays empty if the check is not called, which the assertion below tells apart from a call
    // with an empty layout.
    std::optional<WorkbookLayout> seen;
    WriteSpliced(file, before.size, {{at, 0, "<!-- moved -->"}},
                 [&](const WorkbookLayout& written) { seen = written; });
    ASSERT_TRUE(seen);
    // The inserted comment is 14 bytes long and the splice removes nothing.
    EXPECT_EQ(seen->sheets[0].options->element.start, at + 14);
    ExpectSameLayout(*seen, ReadLayout(file));
}

TEST(WriteSpliced, OutputThatIsNoXmlOrIsRefusedLeavesTheFile) {
    const TempDir dir;
    const fs::path file = dir.Copy(testing::CorpusDir() / "sheetjs-freeze.xml");
    const std::string original = ReadFile(file);
    const WorkbookLayout before = ReadLayout(file);
    const std::uint64_t at = before.sheets[0].options->element.start;
    // The unclosed `<x>` must fail before the check has a say; the second text is valid XML, so
    // there only the check's own error can stop the write.
    const struct {
        const char* name;
        std::string text;
        bool refuse;
        const char* reason;
    } cases[] = {
        {"not well-formed", "<x>", false, "書き込む内容が XML として正しくないため中止しました"},
        {"refused by the check", "<!-- fine -->", true, "refused"},
    };
    // The cases share one file: `at` and the size stay right for the second because the first must
    // leave the file untouched.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            WriteSpliced(file, before.size, {{at, 0, c.text}}, [&](const WorkbookLayout&) {
                if (c.refuse) throw platform::Error("refused");
            });
            ADD_FAILURE() << "written";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
        // Compared as a bool, so that a failure does not print two whole workbooks.
        EXPECT_TRUE(ReadFile(file) == original);
        // Only the workbook is left: the refused output is gone too.
        EXPECT_EQ(dir.Names().size(), 1u);
    }
}

}  // namespace
}  // namespace engine::spreadsheetml
