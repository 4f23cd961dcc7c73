#include "engine/document/owner_file.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/document/save_checks.h"
#include "engine/testdata/test_files.h"
#include "platform/error.h"
#include "platform/paths.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#endif

namespace engine::document {
namespace {

// An owner file as Excel lays it out: the legacy name's length and bytes,
// spaces to byte 54, then (at `utf16At`) the UTF-16 length and name, padding
// to 165 bytes.
std::string OwnerBytes(const std::string& legacy, const std::u16string& name, std::size_t utf16At = 55) {
    std::string bytes(1, static_cast<char>(legacy.size()));
    bytes += legacy;
    bytes.resize(utf16At, ' ');
    if (!name.empty()) {
        bytes.push_back(static_cast<char>(name.size() & 0xFF));
        bytes.push_back(static_cast<char>(name.size() >> 8));
        for (char16_t c : name) {
            bytes.push_back(static_cast<char>(c & 0xFF));
            bytes.push_back(static_cast<char>(c >> 8));
        }
    }
    while (bytes.size() < 165) bytes += std::string("\x20\x00", 2);
    bytes.resize(165);
    return bytes;
}

// The legacy code page as a test stands it in: "?" for what a real code page
// would need converting, so that the result shows which form was read.
std::string Legacy(std::string_view bytes) {
    std::string out;
    for (char c : bytes) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
}

TEST(OwnerFile, TheUserIsReadFromEitherForm) {
    const struct {
        const char* what;
        std::string bytes;
        std::optional<std::string> user;
    } cases[] = {
        {"both forms: the UTF-16 one has every character", OwnerBytes("\x8e\x52\x93\x63", u"山田 花子"), "山田 花子"},
        {"UTF-16 right after the padded field", OwnerBytes("yamada", u"Yamada", 54), "Yamada"},
        {"legacy form only", OwnerBytes("suzuki", u""), "suzuki"},
        {"legacy form only, no padding", std::string("\x05tanakaXYZ", 7), "tanak"},
        {"an empty name", OwnerBytes("", u""), std::nullopt},
        {"a length past the end", std::string("\x30" "ab", 3), std::nullopt},
        {"nothing", std::string(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(OwnerFileUser(c.bytes, Legacy), c.user);
    }
}

// The check before a save gives the reason the user can act on.
TEST(OwnerFile, AReadOnlyWorkbookIsRefusedWithThatReason) {
    testfiles::TempDir dir;
    const std::filesystem::path book = dir.Write("売上.xlsx", "content");
#ifdef _WIN32
    SetFileAttributesW(book.c_str(), FILE_ATTRIBUTE_READONLY);
#else
    ::chmod(book.c_str(), 0444);
#endif
    try {
        CheckWritable(platform::SystemPath(platform::Utf8FromPath(book)));
        ADD_FAILURE() << "not refused";
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), "ブック「売上.xlsx」は読み取り専用のため保存できません");
    }
#ifdef _WIN32
    SetFileAttributesW(book.c_str(), FILE_ATTRIBUTE_NORMAL);
#endif
}

#ifdef _WIN32
// Excel keeps an open workbook open, sharing reading only, and writes its
// owner file: the save is refused naming the user, in the system's legacy
// code page where the file has no UTF-16 form.
TEST(OwnerFile, AWorkbookHeldOpenIsRefusedNamingWhoHasIt) {
    testfiles::TempDir dir;
    const std::filesystem::path book = dir.Write("売上.xlsx", "content");
    const std::string system = platform::Utf8FromPath(book);
    HANDLE held = CreateFileW(book.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const auto refusal = [&] {
        try {
            CheckWritable(platform::SystemPath(system));
        } catch (const platform::Error& e) {
            return std::string(e.what());
        }
        return std::string("not refused");
    };
    EXPECT_EQ(refusal(), "ブック「売上.xlsx」はほかのプログラムが開いているため保存できません");

    const UINT acp = GetACP();
    dir.Write("~$売上.xlsx", OwnerBytes(acp == 932 ? "\x8e\x52\x93\x63" : "Yamada", u""));
    EXPECT_EQ(refusal(), acp == 932 ? "ブック「売上.xlsx」は 山田 が開いているため保存できません"
                                    : "ブック「売上.xlsx」は Yamada が開いているため保存できません");
    dir.Write("~$売上.xlsx", OwnerBytes("?", u"山田 花子"));
    EXPECT_EQ(refusal(), "ブック「売上.xlsx」は 山田 花子 が開いているため保存できません");
    CloseHandle(held);
    EXPECT_EQ(refusal(), "not refused");
}
#endif

}  // namespace
}  // namespace engine::document
