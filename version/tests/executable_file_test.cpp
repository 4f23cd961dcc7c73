// Reading version information from executable files other than our own:
// crafted ELF files, one without the section, and files that are not ELF.
#include "platform/error.h"
#include "version/elf_section.h"
#include "version/file_version_info.h"
#include "version/product_version_block.h"
#include "version/tests/elf_writer.h"
#include "version/version_info.h"

#include <gtest/gtest.h>

#include <unistd.h>

using version::TVerResourceKey;
using version::testing::ElfWithSection;
using version::testing::WriteFile;

namespace {

// Gives each test a fresh folder under the temporary directory and removes it with its contents
// afterwards. The process id in its name keeps test programs that run at the same time apart.
class ExecutableFile : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() / ("version_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Returns the full path, so a call can stand directly in a table row. A second call with the
    // same name replaces the file, because WriteFile truncates it.
    std::filesystem::path Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        WriteFile(dir_ / name, bytes);
        return dir_ / name;
    }
    std::filesystem::path dir_;
};

std::vector<std::uint8_t> ProductBlock() { return version::SerialiseVersionBlock(version::ProductVersionTree()); }

std::vector<std::string> FourLabels(const std::filesystem::path& file) {
    return {version::GetVersionInfo(TVerResourceKey::vrProductName, file),
            version::GetVersionInfo(TVerResourceKey::vrFileVersion, file),
            version::GetVersionInfo(TVerResourceKey::vrLegalCopyright, file),
            version::GetVersionInfo(TVerResourceKey::vrComments, file)};
}

}  // namespace

TEST_F(ExecutableFile, CraftedElfFilesOfBothClasses) {
    for (bool is64 : {true, false}) {
        const auto file = Write(is64 ? "a64" : "a32", ElfWithSection(version::VersionSectionName, ProductBlock(), is64));
        // The size must be that of the block alone, without the ELF header, names and table around
        // it.
        EXPECT_EQ(version::GetFileVersionInfoSize(file), ProductBlock().size());
        EXPECT_EQ(FourLabels(file), (std::vector<std::string>{"Tidybook", "1.1.0.0",
                                                              "(C) 2013-2014 Tidybook Project",
                                                              "奇麗に保存しよう"}));
    }
}

TEST_F(ExecutableFile, NoVersionInformationGivesEmptyValues) {
    auto block = ProductBlock();
    auto cutSection = block;
    // The root node still records the full length, four bytes more than the section now holds.
    cutSection.resize(block.size() - 4);
    auto wrongRoot = block;
    // Three 16-bit words precede the key, so byte 6 is the low byte of its first character.
    wrongRoot[6] = 'X';  // key "XS_VERSION_INFO"
    const auto elf = ElfWithSection(version::VersionSectionName, block);
    auto cutFile = elf;
    // The table ends the file, so the ten missing bytes belong to its last entry, the one for the
    // section names.
    cutFile.resize(elf.size() - 10);  // section header table cut off

    const struct {
        const char* name;
        std::filesystem::path file;
    } rows[] = {
        {"ELF without the section", FILE_WITHOUT_VERSION_INFO},
        {"section of another name", Write("other", ElfWithSection(".rodata.x", block))},
        {"section shorter than its block", Write("cut", ElfWithSection(version::VersionSectionName, cutSection))},
        {"section holding something else", Write("root", ElfWithSection(version::VersionSectionName, wrongRoot))},
        {"ELF file cut short", Write("cutfile", cutFile)},
        {"not an ELF file", Write("text", {'h', 'e', 'l', 'l', 'o', '\n'})},
        {"empty file", Write("empty", {})},
        {"missing file", dir_ / "missing"},
        {"a folder", dir_},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(version::GetFileVersionInfoSize(row.file), 0u);
        std::uint8_t buffer[16];
        EXPECT_FALSE(version::GetFileVersionInfo(row.file, sizeof buffer, buffer));
        // Four empty strings: a file without a usable block gives empty values and raises nothing,
        // unlike a block that lacks its translation table.
        EXPECT_EQ(FourLabels(row.file), std::vector<std::string>(4));
    }
}

TEST_F(ExecutableFile, NoTranslationTableRaisesTheError) {
    auto root = version::ProductVersionTree();
    // VarFileInfo is the root's last child, so this removes the translation and leaves the string
    // table in place.
    root.children.pop_back();
    const auto file = Write("notrans", ElfWithSection(version::VersionSectionName, version::SerialiseVersionBlock(root)));
    try {
        version::GetVersionInfo(TVerResourceKey::vrProductName, file);
        // Reached only when the call returns normally. An exception of another type is not caught
        // here and fails the test as well.
        FAIL() << "no error raised";
    } catch (const platform::Error& e) {
        EXPECT_STREQ(e.what(), "情報の取得に失敗しました");
    }
}

TEST_F(ExecutableFile, EveryCallReadsTheFileAfresh) {
    auto root = version::ProductVersionTree();
    const auto file = Write("exe", ElfWithSection(version::VersionSectionName, version::SerialiseVersionBlock(root)));
    EXPECT_EQ(version::GetVersionInfo(TVerResourceKey::vrProductName, file), "Tidybook");
    // StringFileInfo, its only table, then the third string, which is ProductName.
    root.children[0].children[0].children[2] = version::TextNode(u"ProductName", u"Renamed");
    // The path stays the same while the contents change, so an answer remembered from the first
    // call would still be "Tidybook".
    Write("exe", ElfWithSection(version::VersionSectionName, version::SerialiseVersionBlock(root)));
    EXPECT_EQ(version::GetVersionInfo(TVerResourceKey::vrProductName, file), "Renamed");
}

TEST_F(ExecutableFile, ShortBufferGetsTheBlocksStart) {
    const auto block = ProductBlock();
    const auto file = Write("exe", ElfWithSection(version::VersionSectionName, block));
    // The buffer is four bytes longer than the size passed below; the filler surviving at index 16
    // shows that the copy stopped there.
    std::vector<std::uint8_t> buffer(20, 0xEE);
    ASSERT_TRUE(version::GetFileVersionInfo(file, 16, buffer.data()));
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 16, block.begin()));
    EXPECT_EQ(buffer[16], 0xEE);
}
