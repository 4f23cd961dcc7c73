// Settings files in the encodings other programs leave them in. The expected
// bytes come from Python's codecs (data/make_fixtures.py), not from our own.
#include <gtest/gtest.h>

#include "settings/ini_file.h"
#include "settings/text_encoding.h"
#include "temp_dir.h"

namespace {

using settings::IniFile;
using settings_test::ReadBytes;
using settings_test::WriteBytes;

std::string Fixture(const std::string& name) { return ReadBytes(std::string(SETTINGS_TEST_DATA) + "/" + name); }

class EncodingTest : public settings_test::TempDirTest {
protected:
    // Gives each test its own copy to edit, so the fixture itself stays as it was.
    std::string Copy(const std::string& fixture) {
        const auto path = PathOf("t.INI");
        WriteBytes(path, Fixture(fixture));
        return path;
    }
};

TEST_F(EncodingTest, Cp932FileIsReadAndWrittenBackInCp932) {
    const auto path = Copy("cp932.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "D:\\データ\\表計算ソフト");
    // The section is spelled "zoom" here and "Zoom" in the write below; both must reach the same
    // one.
    EXPECT_EQ(ini.ReadInteger("zoom", "editzoom", 0), 150);
    ini.WriteString("Dir", "EditFileDir", "E:\\共有\\予定表");
    ini.WriteBool("Zoom", "RadioButtonZoom3", true);
    // Comparing the whole file also checks that lines the two writes did not touch kept their
    // bytes.
    EXPECT_EQ(ReadBytes(path), Fixture("cp932-after.ini"));
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "E:\\共有\\予定表");
}

// The settings file beside an executable kept in a folder with a Japanese
// name, as on a Japanese desktop.
TEST_F(EncodingTest, Cp932FileInAFolderWithAJapaneseName) {
    const auto folder = dir / std::filesystem::path(u8"ブック整理 ツール");
    std::filesystem::create_directories(folder);
    const auto file = folder / "tidybook.INI";
    WriteBytes(file, Fixture("cp932.ini"));
    // u8string() gives UTF-8 whatever the system's narrow encoding is. In C++20 its elements are
    // char8_t, hence the copy through iterators into the std::string that IniFile takes.
    const auto utf8 = file.u8string();
    IniFile ini(std::string(utf8.begin(), utf8.end()));
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "D:\\データ\\表計算ソフト");
    ini.WriteString("Dir", "EditFileDir", "E:\\共有\\予定表");
    ini.WriteBool("Zoom", "RadioButtonZoom3", true);
    // The same edits as in the test above must give the same bytes; only the path differs.
    EXPECT_EQ(ReadBytes(file), Fixture("cp932-after.ini"));
}

TEST_F(EncodingTest, CharacterCp932CannotHoldTurnsTheWholeFileUtf8) {
    const auto path = Copy("cp932.ini");
    IniFile ini(path);
    // CP932 has no Hangul, so this one value forces the other lines out of CP932 too; a file in
    // two encodings could not be read back.
    ini.WriteString("Dir", "EditFileDir", "D:\\データ\\한글");
    EXPECT_EQ(ReadBytes(path), Fixture("cp932-to-utf8.ini"));
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "D:\\データ\\한글");
    // Once UTF-8, it stays so.
    ini.WriteString("Dir", "EditFileDir", "D:\\データ");
    // The new value would fit CP932 again, but the encoding follows the file as it was read, which
    // by now is UTF-8.
    EXPECT_EQ(settings::DetectEncoding(ReadBytes(path)), settings::Encoding::Utf8);
}

TEST_F(EncodingTest, OneWayMappingsDoNotCountAsFitting) {
    // U+301C would be written as 0x8160, which reads back as U+FF5E.
    EXPECT_FALSE(settings::EncodeCp932("〜").has_value());
    // U+FF5E is the character that 0x8160 reads back as, so it survives the round trip.
    EXPECT_EQ(settings::EncodeCp932("～"), std::optional<std::string>("\x81\x60"));
}

// The form for passwords: into the caller's buffer, which holds nothing of
// the text when the text does not fit (one-way mapping, no room).
TEST_F(EncodingTest, EncodingIntoABufferLeavesNothingWhenItFails) {
    // The capacity is in bytes, and an absent cp932 means the call must fail. "abc" fits exactly
    // in 3 because no terminator is written; the five characters of the last case need 10 bytes
    // and get 4. The 9s equal the UTF-8 length, the size EncodeCp932 allocates.
    const struct {
        std::string utf8;
        std::size_t capacity;
        std::optional<std::string> cp932;
    } cases[] = {
        {"abc", 3, "abc"},
        {"パス～", 9, "\x83\x70\x83\x58\x81\x60"},
        {"ﾊﾟｽ", 9, "\xCA\xDF\xBD"},
        {"パス〜", 9, std::nullopt},
        {"パスワード", 4, std::nullopt},
    };
    for (const auto& c : cases) {
        // A non-zero fill makes the check for zeros below meaningful: a buffer that started as
        // zeros would pass without being wiped.
        std::string out(c.capacity, '\x55');
        const std::optional<std::size_t> n = settings::EncodeCp932Into(c.utf8, out.data(), out.size());
        if (c.cp932) {
            ASSERT_TRUE(n.has_value()) << c.utf8;
            // Only the first n bytes are the result; "ﾊﾟｽ" takes 3 of its 9, one for each
            // half-width character.
            EXPECT_EQ(out.substr(0, *n), *c.cp932);
            EXPECT_EQ(settings::EncodeCp932(c.utf8), c.cp932);
        } else {
            EXPECT_FALSE(n.has_value()) << c.utf8;
            // The entire buffer must be zero, not just the part the converter had reached.
            EXPECT_EQ(out, std::string(c.capacity, '\0')) << c.utf8;
        }
    }
}

TEST_F(EncodingTest, Utf16FileStaysUtf16) {
    const auto path = Copy("utf16.ini");
    IniFile ini(path);
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "C:\\Users\\山田\\ブック");
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), -5);
    ini.WriteInteger("Form", "Top", 32);
    ini.WriteBool("Sheet", "RadioButtonSheet1", false);
    // Both writes must come out as UTF-16, since a single narrow line would break the code units
    // after it.
    EXPECT_EQ(ReadBytes(path), Fixture("utf16-after.ini"));
}

TEST_F(EncodingTest, Utf16FileCutInsideACodeUnitStillTakesNewKeys) {
    const auto path = PathOf("t.INI");
    // "[Form]\r\nTop=1\r\n" and half of one more code unit.
    std::string bytes = "\xFF\xFE";
    // The braces build the two-byte string of c and a zero high byte; with parentheses, c would be
    // taken as a repeat count.
    for (char c : std::string("[Form]\r\nTop=1\r\n")) bytes += std::string{c, '\0'};
    // The mark is 2 bytes and the 15 characters take 30, so the extra byte makes an odd total of
    // 33.
    WriteBytes(path, bytes + "x");
    IniFile ini(path);
    ini.WriteInteger("Sheet", "Zoom", 150);
    EXPECT_EQ(ini.ReadInteger("Form", "Top", 0), 1);
    // If the stray byte were kept ahead of the new lines, each of their code units would be
    // shifted by one byte and this key would not be found.
    EXPECT_EQ(ini.ReadInteger("Sheet", "Zoom", 0), 150);
    EXPECT_EQ(settings::DetectEncoding(ReadBytes(path)), settings::Encoding::Utf16Le);
}

TEST_F(EncodingTest, Utf8KeepsItsByteOrderMarkOrItsAbsence) {
    // Both rounds use the same file name, so the second starts by writing over the first one's
    // result.
    for (const std::string bom : {"", "\xEF\xBB\xBF"}) {
        const auto path = PathOf("u.INI");
        WriteBytes(path, bom + "[Dir]\r\nEditFileDir=C:\\表\r\n");
        IniFile ini(path);
        EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "C:\\表");
        ini.WriteString("Dir", "EditFileDir", "C:\\한");
        // UTF-8 can hold the Hangul, so no change of encoding is due, and the mark must be neither
        // added nor dropped.
        EXPECT_EQ(ReadBytes(path), bom + "[Dir]\r\nEditFileDir=C:\\한\r\n");
    }
}

}  // namespace
