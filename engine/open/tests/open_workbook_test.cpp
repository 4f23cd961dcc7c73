// Workbooks are opened by what they are, whatever their names say, and a
// file the engine cannot tidy is refused with the reason, named for the user.
#include "engine/open/open_workbook.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/ooxml/workbook_document.h"
#include "engine/passwords/find_password.h"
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

// A front end that knows one password and cannot ask.
class OnePassword : public passwords::PasswordSource {
public:
    explicit OnePassword(const char* password) : password_(crypto::ToSecret(password)) {}
    std::vector<crypto::SecretString> Known() override { return {password_}; }
    passwords::Answer Ask(const fs::path&, bool) override { return {}; }
    void Opened(const crypto::SecretString&) override {}

private:
    crypto::SecretString password_;
};

TEST(OpenWorkbook, AnEncryptedXlsOpensWithThePasswordOfTheSource) {
    const std::pair<const char*, const char*> files[] = {
        {"poi-password.xls", "password"},
        {"sheetjs-password_2002_128_strong.xls", "password"},
        {"poi-xor-encryption-abc.xls", "abc"},
        {"sheetjs-password_2002_40_xor.xls", "password"},
    };
    for (const auto& [file, password] : files) {
        SCOPED_TRACE(file);
        OnePassword right(password), wrong("not it");
        EXPECT_FALSE(OpenWorkbook(kCorpus / file, &right)->Views().sheets.empty());
        EXPECT_THROW(OpenWorkbook(kCorpus / file, &wrong), passwords::WrongPassword);
        EXPECT_THROW(OpenWorkbook(kCorpus / file), passwords::PasswordNeeded);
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
        if (fs::exists(c.file)) {
            EXPECT_EQ(fs::last_write_time(c.file), before) << c.file;
        }
    }
}

// Each format's files for the tests of saving.
const char* const kOneOfEachFormat[] = {"xlsxwriter-simple03.xlsx", "sheetjs-BlankSheetTypes.xlsb", "poi-45761.xls",
                                        "sheetjs-sheet_visibility5.xls", "sheetjs-freeze.xml"};

std::string FileBytes(const fs::path& path) {
    // Read and closed at once: Windows replaces no file that is open.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Asks zoom 150 on the first sheet's view, and on the last sheet's unless
// `firstOnly`.
void AskZoom150(model::WorkbookViews& views, bool firstOnly = false) {
    for (model::Sheet* sheet : {&views.sheets.front(), &views.sheets.back()}) {
        auto& view = sheet->views[0];
        if (!view) view.emplace();
        view->zoom = 150;
        if (firstOnly) break;
    }
}

// The self-check of every save: what was written is read back through the
// format's reader before it replaces the workbook. A writer made to write
// other views than the ones asked for (the test seam) has its save refused
// with the difference named, and the workbook keeps every byte: one that
// writes another zoom; one that leaves the first sheet's change out while
// it writes the last sheet's (the first sheet's part or records then as they
// were); one that leaves out the only change, so that it writes nothing.
TEST(OpenWorkbook, ASaveThatWroteOtherViewsIsRefusedAndTheFileKept) {
    const TempDir dir;
    struct Fault {
        const char* name;
        bool firstOnly;  // the only change asked is the first sheet's
        std::function<void(model::WorkbookViews& written, const model::WorkbookViews& original)> alter;
        const char* reason;
        const char* difference;
    };
    const auto leaveFirstOut = [](model::WorkbookViews& v, const model::WorkbookViews& original) {
        v.sheets[0] = original.sheets[0];
    };
    const Fault faults[] = {
        {"another zoom", false,
         [](model::WorkbookViews& v, const model::WorkbookViews&) { v.sheets[0].views[0]->zoom = 120; },
         "書き込んだファイルの表示状態が指定と違います（指定 → 書き込まれた状態: 「", "ズーム 150% → 120%"},
        {"a change left out", false, leaveFirstOut, "書き込んだファイルの表示状態が指定と違います（指定 → 書き込まれた状態: 「",
         "ズーム 150% → "},
        {"the only change left out", true, leaveFirstOut, "表示状態の変更が書き込まれませんでした（指定 → ファイルの状態: 「",
         "ズーム 150% → "},
    };
    for (const char* file : kOneOfEachFormat) {
        for (const Fault& fault : faults) {
            SCOPED_TRACE(std::string(file) + ", " + fault.name);
            const fs::path path = dir.Copy(file, std::string("written-") + file);
            const std::string before = FileBytes(path);

            auto doc = OpenWorkbook(path);
            if (doc->Views().sheets[0].views[0].value_or(model::SheetView{}).zoom == 150) {
                ADD_FAILURE() << "the fixture already has zoom 150";
                continue;
            }
            AskZoom150(doc->Views(), fault.firstOnly);
            const model::WorkbookViews original = doc->Original();
            doc->AlterWritesForTesting([&](model::WorkbookViews& v) { fault.alter(v, original); });
            try {
                doc->Save();
                ADD_FAILURE() << "saved";
            } catch (const platform::Error& e) {
                const std::string message = e.what();
                EXPECT_EQ(message.rfind("ブック「" + path.filename().string() + "」を保存できません: ", 0), 0u) << message;
                EXPECT_NE(message.find(fault.reason), std::string::npos) << message;
                EXPECT_NE(message.find(fault.difference), std::string::npos) << message;
            }
            doc.reset();
            EXPECT_EQ(FileBytes(path), before);
            // Nothing is left beside it: the written file went with the refusal.
            std::size_t hidden = 0;
            for (const auto& e : fs::directory_iterator(dir.Path())) hidden += e.path().filename().string()[0] == '.';
            EXPECT_EQ(hidden, 0u);
        }

        // The same save, written as asked, passes its check.
        SCOPED_TRACE(file);
        const fs::path path = dir.Copy(file, std::string("written-") + file);
        auto fine = OpenWorkbook(path);
        AskZoom150(fine->Views());
        fine->Save();
        EXPECT_EQ(OpenWorkbook(path)->Views().sheets[0].views[0]->zoom.value_or(100), 150);
    }
}

// One opening saved twice: the second save reads the file as the first left
// it (each save checked by reading it back), unless another program changed
// it in between, which the second save refuses, leaving that program's file.
TEST(OpenWorkbook, ASecondSaveStartsFromTheFirstAndNoticesAFileChangedSince) {
    const TempDir dir;
    for (const char* file : kOneOfEachFormat) {
        SCOPED_TRACE(file);
        const fs::path path = dir.Copy(file, std::string("twice-") + file);
        auto doc = OpenWorkbook(path);
        AskZoom150(doc->Views());
        doc->Save();
        doc->Views().sheets[0].views[0]->zoom = 120;
        doc->Save();
        EXPECT_FALSE(doc->Changed());
        const auto reread = OpenWorkbook(path);
        EXPECT_EQ(reread->Views().sheets[0].views[0]->zoom.value_or(100), 120);
        EXPECT_EQ(reread->Views().sheets.back().views[0]->zoom.value_or(100), 150);

        doc->Views().sheets[0].views[0]->zoom = 110;
        fs::last_write_time(path, fs::last_write_time(path) - std::chrono::hours(1));
        const std::string changed = FileBytes(path);
        try {
            doc->Save();
            ADD_FAILURE() << "saved over a file changed since";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find("開いた後に別のプログラムで変更された"), std::string::npos) << e.what();
        }
        EXPECT_EQ(FileBytes(path), changed);
    }
}

}  // namespace
}  // namespace engine::open
