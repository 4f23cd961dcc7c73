// Workbooks with a password to open, of every kind Excel writes: the
// corpus's, and one LibreOffice encrypted with a password that is not
// ASCII. Opened with the password, tidied, saved encrypted again and read by
// independent readers (msoffcrypto-tool and xlrd; LibreOffice for XOR); the
// refusals leave the file as it was, to the byte and in its time.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/biff/checked_fields.h"
#include "engine/biff/cipher_stream.h"
#include "engine/biff/record_ids.h"
#include "engine/biff/xls_document.h"
#include "engine/biff_crypto/file_pass.h"
#include "engine/cfb/compound_file.h"
#include "engine/passwords/find_password.h"
#include "engine/testdata/python_checks.h"
#include "engine/testdata/test_files.h"
#include "memory_stream.h"
#include "tidy.h"

namespace engine::biff {
namespace {

namespace fs = std::filesystem;
using namespace testing;
using testfiles::ReadFile;
using testfiles::TempDir;

// A front end that knows some passwords and cannot ask.
class KnownPasswords : public passwords::PasswordSource {
public:
    explicit KnownPasswords(std::vector<std::string> passwords) {
        for (const std::string& p : passwords) known_.push_back(crypto::ToSecret(p));
    }
    std::vector<crypto::SecretString> Known() override { return known_; }
    passwords::Answer Ask(const fs::path&, bool) override { return {}; }
    void Opened(const crypto::SecretString&) override {}

private:
    std::vector<crypto::SecretString> known_;
};

struct Kind {
    const char* file;
    const char* password;
    const char* kind;  // for the check script
    bool fixture = false;  // made by LibreOffice before the tests
};

const char* const kLibreOfficePassword = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x83\x91\xE3\x82\xB9";  // 日本語パス

const Kind kKinds[] = {
    {"poi-password.xls", "password", "rc4"},
    {"sheetjs-password_2002_128_strong.xls", "password", "cryptoapi"},
    {"poi-xor-encryption-abc.xls", "abc", "xor"},
    {"sheetjs-password_2002_40_xor.xls", "password", "xor"},
    {"views-rc4.xls", kLibreOfficePassword, "rc4", true},
    {"views-default.xls", "VelvetSweatshop", "rc4", true},
};

fs::path Source(const Kind& k) { return fs::path(k.fixture ? BIFF_TEST_FIXTURES : BIFF_TEST_CORPUS) / k.file; }

// The FILEPASS payload of a stored stream.
std::string FilePassOf(const std::string& stream) {
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint16_t id = GetU16(stream, at), size = GetU16(stream, at + 2);
        if (id == rt::kFilePass) return stream.substr(at + 4, size);
        at += 4u + size;
    }
    return {};
}

// The stored stream decrypted with `password`, by our reader.
std::string Decrypted(const fs::path& path, const char* password) {
    const std::string stored = WorkbookBytes(path);
    std::uint64_t end = 0;
    std::string body;
    for (std::size_t at = 0; at + 4 <= stored.size() && body.empty();) {
        const std::uint16_t id = GetU16(stored, at), size = GetU16(stored, at + 2);
        if (id == rt::kFilePass) body = stored.substr(at + 4, size), end = at + 4 + size;
        at += 4u + size;
    }
    const biff_crypto::FilePass pass(body, GetU16(stored, 4) == 0x0500);
    CipherStream plain(std::make_shared<MemoryStream>(stored), pass.Open(crypto::ToSecret(password)),
                       CipherStream::Direction::Decrypt, end);
    std::string out(stored.size(), '\0');
    plain.ReadAt(0, out.data(), out.size());
    return out;
}

// The bodies of the plaintext's records that are encrypted in the file,
// long enough not to occur by chance.
std::vector<std::string> SecretBodies(const std::string& plain) {
    std::vector<std::string> out;
    bool afterFilePass = false;
    for (std::size_t at = 0; at + 4 <= plain.size();) {
        const std::uint16_t id = GetU16(plain, at), size = GetU16(plain, at + 2);
        if (afterFilePass && size >= 24 && id != rt::kBof && id != 0x00E1 && id != rt::kBoundSheet)
            out.push_back(plain.substr(at + 4, size));
        afterFilePass |= id == rt::kFilePass;
        at += 4u + size;
    }
    return out;
}

void ExpectOracle(const char* mode, const Kind& k, const fs::path& before, const fs::path& after,
                  std::vector<std::string> extra = {}) {
    tidybook::testing::PythonCheck check(BIFF_TEST_CHECKS, fs::path(k.file).stem().string() + "-" + mode);
    std::vector<std::string> args = {mode, k.kind, check.Write("password.txt", k.password), check.Add(before, "before.xls"),
                                     check.Add(after, "after.xls")};
    args.insert(args.end(), extra.begin(), extra.end());
    check.Expect(BIFF_TEST_SCRIPTS "/check_encrypted_xls.py", args);
}

TEST(EncryptedXls, EveryKindIsTidiedAndWrittenBackEncrypted) {
    for (const Kind& k : kKinds) {
        SCOPED_TRACE(k.file);
        const TempDir dir;
        const fs::path source = Source(k);
        const fs::path path = dir.Copy(source), second = dir.Write("second.xls", ReadFile(source));
        KnownPasswords known({"wrong", k.password});
        const std::string plainBefore = Decrypted(source, k.password);

        auto doc = OpenXlsDocument(path, &known);
        model::WorkbookViews tidy = doc->Views();
        Tidy(tidy);
        doc->Views() = tidy;
        ASSERT_TRUE(doc->Changed());
        doc->Save();
        EXPECT_FALSE(doc->Changed());

        // Read again as a new run would, with the password.
        model::WorkbookViews expected = tidy;
        if (GetU16(plainBefore, 4) == 0x0500)
            for (model::Sheet& s : expected.sheets)
                for (auto& v : s.views)
                    if (v) v->zoomNormal = v->zoomPageBreak = v->zoomPageLayout = std::nullopt;
        EXPECT_EQ(Normalised(OpenXlsDocument(path, &known)->Views()), Normalised(expected));
        if (std::string(k.password) == passwords::kDefaultPassword)  // opened without asking, written back with it
            EXPECT_EQ(Normalised(OpenXlsDocument(path)->Views()), Normalised(expected));
        else
            EXPECT_THROW(OpenXlsDocument(path), passwords::PasswordNeeded);

        // No record body that is encrypted in the input is in the clear in the output.
        const std::string written = ReadFile(path);
        for (const std::string& body : SecretBodies(plainBefore))
            EXPECT_EQ(written.find(body), std::string::npos) << "plaintext written, " << body.size() << " bytes";
        // The plaintext is the input's but for the views (same offsets where sizes did not change).
        const std::string plainAfter = Decrypted(path, k.password);
        EXPECT_EQ(CheckOffsets(plainAfter, GetU16(plainBefore, 4) == 0x0500 ? Biff::V5 : Biff::V8), "");

        // A second save of the same input draws other salts.
        auto other = OpenXlsDocument(second, &known);
        other->Views() = tidy;
        other->Save();
        const std::string in = FilePassOf(WorkbookBytes(source)), one = FilePassOf(WorkbookBytes(path)),
                          two = FilePassOf(WorkbookBytes(second));
        ASSERT_EQ(one.size(), in.size());
        if (std::string(k.kind) == "xor") {
            EXPECT_EQ(one, in);
            EXPECT_EQ(two, in);
        } else {
            EXPECT_NE(one, in);
            EXPECT_NE(two, in);
            EXPECT_NE(one, two);
        }
        ExpectOracle("tidy", k, source, path);
    }
}

// A record added moves every later byte: all of it is encrypted again at
// its new offset (RC4's block keys, XOR's array index).
TEST(EncryptedXls, RecordsAddedMoveTheCiphertext) {
    for (const Kind& k : {kKinds[0], kKinds[2]}) {
        SCOPED_TRACE(k.file);
        const TempDir dir;
        const fs::path source = Source(k);
        const fs::path path = dir.Copy(source);
        KnownPasswords known({k.password});
        auto doc = OpenXlsDocument(path, &known);
        model::WorkbookViews after = doc->Views();
        model::SheetView& view = *after.sheets[0].views[0];
        ASSERT_FALSE(view.zoom);  // no SCL yet
        view.zoom = 150;
        doc->Views() = after;
        doc->Save();
        EXPECT_EQ(WorkbookBytes(path).size(), WorkbookBytes(source).size() + 8);
        EXPECT_EQ(Normalised(OpenXlsDocument(path, &known)->Views()), Normalised(after));
        ExpectOracle("zoom", k, source, path, {"0", "150"});
        // Saved again by the same document: the file it wrote, read with the same password.
        view.zoom = 120;
        doc->Views() = after;
        doc->Save();
        EXPECT_EQ(Normalised(OpenXlsDocument(path, &known)->Views()), Normalised(after));
    }
}

TEST(EncryptedXls, RefusalsLeaveTheFileUntouched) {
    const TempDir dir;
    // A pivot cache beside the stream: an entry renamed to one.
    const auto utf16 = [](const std::string& ascii) {
        std::string out;
        for (const char c : ascii) out += {c, '\0'};
        return out;
    };
    std::string pivot = ReadFile(Source(kKinds[0]));
    {
        const std::size_t at = pivot.find(utf16("\x05SummaryInformation"));
        ASSERT_NE(at, std::string::npos);
        std::string name = utf16("_SX_DB_CUR");
        name.resize(64, '\0');
        pivot.replace(at, 64, name);
        pivot[at + 64] = 22;  // bytes of the name with its terminator
    }
    // FILEPASS of RC4 cut short by one byte: its record header says 53.
    std::string damaged = ReadFile(Source(kKinds[0]));
    {
        const std::string header("\x2F\x00\x36\x00\x01\x00\x01\x00\x01\x00", 10);
        const std::size_t at = damaged.find(header);
        ASSERT_NE(at, std::string::npos);
        damaged[at + 2] = 0x35;
        damaged.insert(at + 4 + 0x36, 1, '\0');  // the record after it keeps its place
        damaged.erase(at + 4 + 0x35, 1);
    }
    // The document properties' descriptor offset, encrypted, changed.
    std::string properties = ReadFile(Source(kKinds[1]));
    {
        std::string head(8, '\0');
        const cfb::CompoundFile file(Source(kKinds[1]));
        const auto entry = file.FindRootStream("encryption");
        ASSERT_TRUE(entry);
        file.OpenStream(*entry)->ReadAt(0, head.data(), head.size());
        const std::size_t at = properties.find(head);
        ASSERT_NE(at, std::string::npos);
        properties[at + 2] ^= 0x40;
    }
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> passwords;
        const char* reason;
    } cases[] = {
        {"none.xls", ReadFile(Source(kKinds[1])), {}, "パスワードが必要です"},
        {"wrong.xls", ReadFile(Source(kKinds[2])), {"abd", "ABC"}, "パスワードが違います"},
        {"wrong-biff5.xls", ReadFile(Source(kKinds[3])), {"Password"}, "パスワードが違います"},
        {"pivot.xls", pivot, {"password"}, "ピボットテーブルのキャッシュ"},
        {"damaged.xls", damaged, {"password"}, "ファイルが壊れています（FILEPASS"},
        {"properties.xls", properties, {"password"}, "暗号化された文書プロパティ（encryption ストリーム）が壊れています"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir.Write(c.name, c.bytes);
        const auto time = fs::last_write_time(path);
        KnownPasswords known(c.passwords);
        try {
            OpenXlsDocument(path, &known);
            ADD_FAILURE() << "opened";
        } catch (const platform::Error& e) {
            const std::string message = e.what();
            EXPECT_EQ(message.rfind(std::string("ブック「") + c.name + "」を開けません: ", 0), 0u) << message;
            EXPECT_NE(message.find(c.reason), std::string::npos) << message;
        }
        EXPECT_EQ(ReadFile(path), c.bytes);
        EXPECT_EQ(fs::last_write_time(path), time);
    }
}

}  // namespace
}  // namespace engine::biff
