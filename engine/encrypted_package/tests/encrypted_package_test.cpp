// Encrypted workbook packages, from the corpus (Excel's Agile .xlsx and
// .xlsb, Excel's Standard with the default password), from LibreOffice
// (Standard, a Japanese password) and re-encrypted by the fixture script with
// other algorithms: opened with their password, tidied, saved encrypted, and
// read back by msoffcrypto-tool or the script's own decryptor and openpyxl.
// Every refusal leaves the file as it was, to the byte and in its time.
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/encrypted_package/encrypted_container.h"
#include "engine/package_crypto/agile_key.h"
#include "engine/package_crypto/standard_key.h"
#include "engine/model/excel_window.h"
#include "engine/open/open_workbook.h"
#include "engine/passwords/password_source.h"
#include "engine/testdata/python_checks.h"
#include "engine/testdata/test_files.h"
#include "platform/error.h"

namespace engine::encrypted_package {
namespace {

// The keys a password unlocks are wiped when given back.
static_assert(std::is_same_v<decltype(package_crypto::UnlockAgile(std::declval<const package_crypto::AgileInfo&>(),
                                                                  std::declval<const crypto::SecretBytes&>())),
                             std::optional<crypto::SecretBytes>>);
static_assert(std::is_same_v<decltype(package_crypto::UnlockStandard(std::declval<const package_crypto::StandardInfo&>(),
                                                                     std::declval<const crypto::SecretBytes&>())),
                             std::optional<crypto::SecretBytes>>);
static_assert(std::is_same_v<decltype(passwords::Answer::password), crypto::SecretString>);

namespace fs = std::filesystem;
using testfiles::ReadFile;
using testfiles::TempDir;

const fs::path kCorpus = fs::path(ENCRYPTED_TEST_CORPUS);
const fs::path kFixtures = fs::path(ENCRYPTED_TEST_FIXTURES);

// Gives its one password as known; asks nothing.
class OnePassword : public passwords::PasswordSource {
public:
    explicit OnePassword(std::string password) : password_(std::move(password)) {}
    std::vector<crypto::SecretString> Known() override { return {crypto::ToSecret(password_)}; }
    passwords::Answer Ask(const fs::path&, bool) override { return {}; }
    void Opened(const crypto::SecretString&) override {}

private:
    std::string password_;
};

void Tidy(model::WorkbookViews& views) {
    model::ActivateTab(views, 0);
    for (model::Sheet& sheet : views.sheets) model::SelectA1(model::FirstWindowView(sheet));
    model::SetZoom(model::FirstWindowView(views.sheets.front()), 120, views.sheets.front().kind);
}

// What every save writes before its read-back, looked at as written.
class Inspected {
public:
    Inspected() {
        EncryptedContainer::InspectWrittenForTesting([this](const fs::path& written) {
            files_.push_back(ReadFile(written));
        });
    }
    ~Inspected() { EncryptedContainer::InspectWrittenForTesting({}); }
    const std::vector<std::string>& Files() const { return files_; }

private:
    std::vector<std::string> files_;
};

TEST(EncryptedPackage, EveryKindIsTidiedAndWrittenBackEncrypted) {
    const struct {
        fs::path file;
        const char* password;  // nullptr: Excel's default, nobody asked
    } cases[] = {
        {kCorpus / "calamine-pass_protected.xlsx", "123"},
        {kCorpus / "sheetjs-apachepoi_password.xls.xlsb", "password"},
        {kCorpus / "poi-protect.xlsx", nullptr},
        {kFixtures / "libreoffice-standard.xlsx", "パスワード日本語"},
        {kFixtures / "agile-aes128-sha1-cbc.xlsx", "123"},
        {kFixtures / "agile-aes192-sha256-cfb.xlsx", "123"},
        {kFixtures / "agile-3des-sha384-cbc.xlsx", "123"},
        {kFixtures / "agile-aes128-md5-cbc.xlsx", "123"},
        {kFixtures / "agile-des-sha1-cfb.xlsx", "123"},
        {kFixtures / "agile-3des112-sha512-cbc.xlsx", "123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string());
        const TempDir dir;
        const std::string password = c.password ? c.password : passwords::kDefaultPassword;
        std::vector<fs::path> saved;
        const Inspected inspected;
        for (const char* copy : {"first", "second"}) {
            const fs::path path = dir.Write(std::string(copy) + c.file.extension().string(), ReadFile(c.file));
            OnePassword source(password);
            auto doc = open::OpenWorkbook(path, c.password ? &source : nullptr);
            model::WorkbookViews tidy = doc->Views();
            Tidy(tidy);
            doc->Views() = tidy;
            ASSERT_TRUE(doc->Changed());
            doc->Save();
            EXPECT_FALSE(doc->Changed());
            if (std::string(copy) == "second") {
                // Saved again from the same document: the file it wrote is decrypted anew.
                model::SetZoom(model::FirstWindowView(doc->Views().sheets.front()), 130,
                               doc->Views().sheets.front().kind);
                doc->Save();
            }
            // Read again as a new opening reads it: the views asked for.
            EXPECT_EQ(model::ActiveTab(open::OpenWorkbook(path, &source)->Views()), 0u);
            saved.push_back(path);
        }
        // Only ciphertext reached the disk: no part's local header in the clear.
        ASSERT_EQ(inspected.Files().size(), 3u);
        for (const std::string& written : inspected.Files()) {
            EXPECT_EQ(written.find("PK\x03\x04"), std::string::npos);
            EXPECT_EQ(written.rfind("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 0), 0u);
        }
        tidybook::testing::PythonCheck check(ENCRYPTED_TEST_CHECKS, c.file.stem().string());
        // Written, not copied: a copy of the read-only corpus file could not be removed on Windows.
        const std::string original = check.Write("original" + c.file.extension().string(), ReadFile(c.file));
        check.Write(original + ".password", password);
        check.Expect(ENCRYPTED_TEST_TOOL, {"check", original, check.Add(saved[0], "saved1" + c.file.extension().string()),
                                           check.Add(saved[1], "saved2" + c.file.extension().string())});
    }
}

// Every stream but the two of the encryption keeps its bytes, checked before
// the rename: a written file whose data-space version differs (changed behind
// the writer's back) is refused, and the workbook and its folder stay as they were.
TEST(EncryptedPackage, AWrittenFileWhoseKeptStreamDiffersIsRefused) {
    const TempDir dir;
    const fs::path path = dir.Write("book.xlsx", ReadFile(kCorpus / "calamine-pass_protected.xlsx"));
    const std::string before = ReadFile(path);
    EncryptedContainer::InspectWrittenForTesting([](const fs::path& written) {
        std::string bytes = ReadFile(written);
        const std::string name = std::string("M\0i\0c\0r\0o\0s\0o\0f\0t\0.\0C\0o\0n\0t\0a\0i\0n\0e\0r\0", 38);
        const auto at = bytes.find(name);
        ASSERT_NE(at, std::string::npos);
        bytes[at] = 'N';
        testfiles::WriteFile(written, bytes);
    });
    OnePassword source("123");
    auto doc = open::OpenWorkbook(path, &source);
    Tidy(doc->Views());
    try {
        doc->Save();
        ADD_FAILURE() << "saved";
    } catch (const platform::Error& e) {
        EXPECT_NE(std::string(e.what()).find("エントリが元と違います（Version）"), std::string::npos) << e.what();
    }
    EncryptedContainer::InspectWrittenForTesting({});
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(dir.Names(), std::vector<std::string>{"book.xlsx"});
}

TEST(EncryptedPackage, RefusalsNameTheReasonAndLeaveTheFile) {
    const struct {
        fs::path file;
        const char* password;  // nullptr: none given
        const char* reason;
    } cases[] = {
        {kCorpus / "calamine-pass_protected.xlsx", nullptr, "パスワードが必要です"},
        {kCorpus / "calamine-pass_protected.xlsx", "124", "パスワードが違います"},
        {kCorpus / "poi-protect.xlsx", "wrong", nullptr},  // the default password opens it: no refusal
        {kFixtures / "damaged-info.xlsx", "123", "暗号化の情報が壊れています"},
        {kFixtures / "truncated.xlsx", "123", "途中で切れています"},
        {kFixtures / "wrong-hmac.xlsx", "123", "完全性の検証に失敗しました"},
        {kFixtures / "rc4.xlsx", "123", "RC4"},
        {kFixtures / "ripemd.xlsx", "123", "RIPEMD-160"},
        {kFixtures / "spin-too-large.xlsx", "123", "繰り返し回数が大きすぎます（10000001 回"},
        {kFixtures / "extensible.xlsx", "123", "Extensible"},
        {kFixtures / "certificate.xlsx", "123", "証明書"},
        {kFixtures / "drm.xlsx", "123", "権限管理"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.filename().string() + (c.password ? std::string(" / ") + c.password : ""));
        const TempDir dir;
        const fs::path path = dir.Write(c.file.filename().string(), ReadFile(c.file));
        const std::string bytes = ReadFile(path);
        const auto time = fs::last_write_time(path);
        OnePassword source(c.password ? c.password : "");
        try {
            auto doc = open::OpenWorkbook(path, c.password ? &source : nullptr);
            EXPECT_EQ(c.reason, nullptr) << "opened";
        } catch (const platform::Error& e) {
            ASSERT_NE(c.reason, nullptr) << e.what();
            const std::string message = e.what();
            EXPECT_EQ(message.rfind("ブック「" + path.filename().string() + "」を開けません: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(ReadFile(path), bytes);
        EXPECT_EQ(fs::last_write_time(path), time);
    }
}

}  // namespace
}  // namespace engine::encrypted_package
