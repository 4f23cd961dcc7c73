// Workbooks are opened by what they are, whatever their names say, and a
// file the engine cannot tidy is refused with the reason, named for the user.
#include "engine/open/open_workbook.h"

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/ooxml/workbook_document.h"
#include "platform/error.h"

namespace engine::open {
namespace {

namespace fs = std::filesystem;
const fs::path kCorpus = fs::path(TIDYBOOK_TESTDATA) / "corpus";

class TempDir {
public:
    // A folder no other test process has: ctest runs each test as a process
    // of its own, several at once, and an unseeded rand() gives all the same.
    TempDir() {
        std::random_device random;
        for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
            const fs::path p = fs::temp_directory_path() / ("tidybook-open-" + std::to_string(random()));
            if (fs::create_directory(p)) path_ = p;
        }
        if (path_.empty()) throw std::runtime_error("no temporary folder");
    }
    ~TempDir() { fs::remove_all(path_); }
    // A writable copy of a corpus file under another name.
    fs::path Copy(const std::string& file, const std::string& as) const {
        fs::copy_file(kCorpus / file, path_ / as, fs::copy_options::overwrite_existing);
        fs::permissions(path_ / as, fs::perms::owner_write, fs::perm_options::add);
        return path_ / as;
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

TEST(OpenWorkbook, TheContentDecidesNotTheName) {
    const TempDir dir;
    const struct {
        const char* file;
        const char* as;
        std::size_t sheets;
    } cases[] = {
        {"sheetjs-BlankSheetTypes.xlsb", "binary-named.xlsx", 4},
        {"sheetjs-BlankSheetTypes.xlsm", "xml-named.xlsb", 4},
        {"sheetjs-BlankSheetTypes.xls", "biff8-named.xlsx", 4},
        {"sheetjs-freeze.xml", "xml-spreadsheet.xls", 4},
        {"poi-SampleSS.strict.xlsx", "strict.xlsm", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto doc = OpenWorkbook(dir.Copy(c.file, c.as));
        EXPECT_EQ(doc->Views().sheets.size(), c.sheets);
        EXPECT_FALSE(doc->Changed());
    }
}

TEST(OpenWorkbook, FilesItCannotTidyGiveTheReason) {
    const TempDir dir;
    std::ofstream(dir.Path() / "text.xlsx") << "just some text, not a workbook\n";
    const struct {
        fs::path file;
        const char* reason;
    } cases[] = {
        {kCorpus / "calamine-pass_protected.xlsx", "パスワードで保護"},
        {kCorpus / "sheetjs-apachepoi_password.xls.xlsb", "パスワードで保護"},
        {kCorpus / "poi-xor-encryption-abc.xls", "パスワードで保護"},
        {kCorpus / "poi-password.xls", "パスワードで保護"},
        {kCorpus / "sheetjs-password_2002_128_strong.xls", "パスワードで保護"},
        {kCorpus / "sheetjs-password_2002_40_xor.xls", "パスワードで保護"},
        {kCorpus / "sheetjs-CRLFX5_2.XLS", "Excel 2.x～4.x 形式"},
        {kCorpus / "poi-testEXCEL_4.xls", "Excel 2.x～4.x 形式"},
        {kCorpus / "xlrd-biff4_no_format_no_window2.xls", "Excel 2.x～4.x 形式"},
        {kCorpus / "sheetjs-row_height.htm", "HTML 形式"},
        {kCorpus / "calamine-too_small.xls", "Excel のブックではありません"},
        {kCorpus / "openpyxl-null_file.xlsx", "Excel のブックではありません"},
        {dir.Path() / "text.xlsx", "Excel のブックではありません"},
        {kCorpus / "poi-xlsx-corrupted.xlsx", "ファイルが壊れています"},
        {kCorpus / "calamine-OOM_alloc3.xls", "ファイルが壊れています"},
        {dir.Path() / "missing.xlsx", "読み込めません"},
    };
    for (const auto& c : cases) {
        const auto before = fs::exists(c.file) ? fs::last_write_time(c.file) : fs::file_time_type{};
        try {
            OpenWorkbook(c.file);
            ADD_FAILURE() << c.file << " opened";
        } catch (const platform::Error& e) {
            const std::string message = e.what();
            const auto name = c.file.filename().string();
            EXPECT_EQ(message.rfind("ブック「" + name + "」を開けません: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        if (fs::exists(c.file)) EXPECT_EQ(fs::last_write_time(c.file), before) << c.file;
    }
}

// The self-check of every save: what was written is read back through the
// format's reader before it replaces the workbook. A writer made to write
// another zoom than the one asked for (the test seam) has its save refused
// with the difference named, and the workbook keeps every byte.
TEST(OpenWorkbook, ASaveThatWroteOtherViewsIsRefusedAndTheFileKept) {
    const TempDir dir;
    for (const char* file : {"xlsxwriter-simple03.xlsx", "sheetjs-BlankSheetTypes.xlsb", "poi-45761.xls",
                             "sheetjs-sheet_visibility5.xls", "sheetjs-freeze.xml"}) {
        SCOPED_TRACE(file);
        const fs::path path = dir.Copy(file, std::string("written-") + file);
        // Read and closed at once: Windows replaces no file that is open.
        const auto bytes = [&path] {
            std::ifstream in(path, std::ios::binary);
            return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        };
        const std::string before = bytes();

        auto doc = OpenWorkbook(path);
        auto& view = doc->Views().sheets[0].views[0];
        if (!view) view.emplace();
        view->zoom = 150;
        doc->AlterWritesForTesting([](model::WorkbookViews& v) { v.sheets[0].views[0]->zoom = 120; });
        try {
            doc->Save();
            ADD_FAILURE() << "saved";
        } catch (const platform::Error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("ブック「" + path.filename().string() + "」を保存できません: ", 0), 0u) << message;
            EXPECT_NE(message.find("書き込んだファイルの表示状態が指定と違います"), std::string::npos) << message;
            EXPECT_NE(message.find("ズーム 150% → 120%"), std::string::npos) << message;
        }
        doc.reset();
        EXPECT_EQ(bytes(), before);
        // Nothing is left beside it: the written file went with the refusal.
        std::size_t hidden = 0;
        for (const auto& e : fs::directory_iterator(dir.Path())) hidden += e.path().filename().string()[0] == '.';
        EXPECT_EQ(hidden, 0u);

        // The same save, written as asked, passes its check.
        auto fine = OpenWorkbook(path);
        auto& asked = fine->Views().sheets[0].views[0];
        if (!asked) asked.emplace();
        asked->zoom = 150;
        fine->Save();
        EXPECT_EQ(OpenWorkbook(path)->Views().sheets[0].views[0]->zoom.value_or(100), 150);
    }
}

}  // namespace
}  // namespace engine::open
