#include "settings/ini_file.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "platform/text.h"
#include "temp_dir.h"

namespace {

using settings::IniFile;
using settings_test::ReadBytes;
using settings_test::WriteBytes;

class IniFileTest : public settings_test::TempDirTest {};

TEST_F(IniFileTest, WritesKeepEveryOtherLineByteForByte) {
    // Mixed line breaks, comments, blank lines, indentation and a last line
    // without a break: all of it must survive three writes.
    const std::string before =
        "; written by hand\r\n"
        "[Form]\r\n"
        "  top = 1 \r\n"
        "Left=2\n"
        "\r\n"
        "[DIR]\r\n"
        "EditFileDir=C:\\Old\r\n"
        "\r\n"
        "[Other]\n"
        "# not ours=x\n"
        "; trailing comment";
    const auto path = PathOf("a.INI");
    WriteBytes(path, before);
    IniFile ini(path);
    ini.WriteInteger("form", "TOP", 210);       // in place, the file's spelling of the key kept
    ini.WriteString("Dir", "EditZoom", "150");  // missing key: after the section's last line, before the blank
    ini.WriteString("Zoom", "EditZoom", "");    // missing section: at the end, after the unterminated line
    EXPECT_EQ(ReadBytes(path),
              "; written by hand\r\n"
              "[Form]\r\n"
              "top=210\r\n"
              "Left=2\n"
              "\r\n"
              "[DIR]\r\n"
              "EditFileDir=C:\\Old\r\n"
              "EditZoom=150\r\n"
              "\r\n"
              "[Other]\n"
              "# not ours=x\n"
              "; trailing comment\r\n"
              "[Zoom]\r\n"
              "EditZoom=\r\n");
}

// A new file is written as the profile functions would: on Windows in the
// Japanese ANSI code page with CRLF (the bytes come from Python's codec;
// "表" ends in the byte of a backslash), elsewhere in UTF-8.
TEST_F(IniFileTest, NewFileIsInThePlatformsPlainEncodingInTheOrderWritten) {
    const auto path = PathOf("new.INI");
    IniFile ini(path);
    ini.WriteString("Dir", "EditFileDir", "/データ/表");
    ini.WriteBool("Sheet", "RadioButtonSheet1", true);
    ini.WriteBool("Sheet", "RadioButtonSheet2", false);
    ini.WriteInteger("Dir", "X", -7);
#ifdef _WIN32
    EXPECT_EQ(ReadBytes(path), ReadBytes(std::string(SETTINGS_TEST_DATA) + "/new-windows.ini"));
#else
    EXPECT_EQ(ReadBytes(path), "[Dir]\nEditFileDir=/データ/表\nX=-7\n[Sheet]\nRadioButtonSheet1=1\nRadioButtonSheet2=0\n");
#endif
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "/データ/表");
}

// On Windows a plain ASCII file is taken to be in the ANSI code page, so a
// Japanese folder written into it later is stored as the profile functions
// would store it; elsewhere such a file is UTF-8.
TEST_F(IniFileTest, JapaneseWrittenIntoAnAsciiFileUsesThePlainEncoding) {
    const auto path = PathOf("ascii.INI");
    WriteBytes(path, "[Dir]\r\nEditFileDir=C:\\Data\r\n");
    IniFile ini(path);
    ini.WriteString("Dir", "EditFileDir", "C:\\表");
#ifdef _WIN32
    EXPECT_EQ(ReadBytes(path), "[Dir]\r\nEditFileDir=C:\\\x95\x5C\r\n");
#else
    EXPECT_EQ(ReadBytes(path), "[Dir]\r\nEditFileDir=C:\\表\r\n");
#endif
    EXPECT_EQ(ini.ReadString("Dir", "EditFileDir", ""), "C:\\表");
}

TEST_F(IniFileTest, ReadsValuesAsTheProfileFunctionsDo) {
    const auto path = PathOf("r.INI");
    WriteBytes(path,
               "Orphan=before any section\n"
               "[ Values ]\n"
               "plain=C:\\Data\n"
               "  Padded  =   a b \t\n"
               "double=\"  quoted  \"\n"
               "single='x'\n"
               "mixed=\"x'\n"
               "twice=\"\"a\"\"\n"
               "lone=\"\n"
               "empty=\n"
               "noequals\n"
               "dup=first\n"
               "DUP=second\n"
               "[values]\n"
               "later=not seen: only the first section of a name counts\n");
    const IniFile ini(path);
    const struct {
        const char* key;
        const char* expected;
    } rows[] = {
        {"PLAIN", "C:\\Data"},  {"padded", "a b"}, {"double", "  quoted  "}, {"single", "x"},
        {"mixed", "\"x'"},      {"twice", "\"a\""}, {"lone", "\""},           {"empty", ""},
        {"noequals", "(def)"},  {"dup", "first"},   {"later", "(def)"},       {"missing", "(def)"},
    };
    for (const auto& row : rows) EXPECT_EQ(ini.ReadString("VALUES", row.key, "(def)"), row.expected) << row.key;
    EXPECT_EQ(ini.ReadString("", "Orphan", "(def)"), "(def)");
    EXPECT_EQ(ini.ReadString("Nowhere", "plain", "(def)"), "(def)");
    EXPECT_EQ(IniFile(PathOf("absent.INI")).ReadString("Values", "plain", "(def)"), "(def)");
}

TEST_F(IniFileTest, CutsValuesToTheirFirst2047Characters) {
    const auto path = PathOf("long.INI");
    std::string value;
    for (int i = 0; i < 2100; ++i) value += "あ";
    WriteBytes(path, "[Dir]\nEditFileDir=\"" + value + "\"\n");
    const std::string read = IniFile(path).ReadString("Dir", "EditFileDir", "");
    EXPECT_EQ(platform::Utf8ToUtf32(read), std::u32string(2047, U'あ'));
}

TEST_F(IniFileTest, IntegersAndBooleans) {
    const auto path = PathOf("n.INI");
    WriteBytes(path,
               "[N]\nhex=0x20\ndollar=$FFFFFFFF\nneg= -5 \nword=abc\nempty=\nbig=2147483648\nquoted=\"12\"\n"
               "[B]\nzero=0\none=1\ntwo=2\nminus=-1\ntrue=true\nempty=\n");
    const IniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("N", "hex", 7), 32);
    EXPECT_EQ(ini.ReadInteger("N", "dollar", 7), -1);
    EXPECT_EQ(ini.ReadInteger("N", "neg", 7), -5);
    EXPECT_EQ(ini.ReadInteger("N", "word", 7), 7);
    EXPECT_EQ(ini.ReadInteger("N", "empty", 7), 7);
    EXPECT_EQ(ini.ReadInteger("N", "big", 7), 7);
    EXPECT_EQ(ini.ReadInteger("N", "quoted", 7), 12);
    EXPECT_FALSE(ini.ReadBool("B", "zero", true));
    EXPECT_TRUE(ini.ReadBool("B", "one", false));
    EXPECT_TRUE(ini.ReadBool("B", "two", false));
    EXPECT_TRUE(ini.ReadBool("B", "minus", false));
    EXPECT_FALSE(ini.ReadBool("B", "true", false));
    EXPECT_TRUE(ini.ReadBool("B", "true", true));
    EXPECT_FALSE(ini.ReadBool("B", "empty", false));
    EXPECT_TRUE(ini.ReadBool("B", "absent", true));
}

TEST_F(IniFileTest, ValueWithALineBreakIsRefusedAndTheFileKept) {
    const auto path = PathOf("nl.INI");
    WriteBytes(path, "[Dir]\nEditFileDir=C:\\Data\n");
    IniFile ini(path);
    try {
        ini.WriteString("Dir", "EditFileDir", "C:\\x\n[Form]\nTop=1");
        FAIL() << "no error";
    } catch (const platform::Error& e) {
        EXPECT_EQ(std::string(e.what()), path + " に書き込めません");
    }
    EXPECT_EQ(ReadBytes(path), "[Dir]\nEditFileDir=C:\\Data\n");
}

}  // namespace
