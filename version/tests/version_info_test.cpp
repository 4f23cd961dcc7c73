// GetVersionInfo over the executable's own version information and over
// crafted blocks that break one rule each.
#include "platform/error.h"
#include "version/executable_path.h"
#include "version/file_version_info.h"
#include "version/product_version_block.h"
#include "version/version_info.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <optional>

using version::TVerResourceKey;

namespace {

// Keeps the order the functions need: the size first, then a buffer of that size, then the copy. A
// failure of either step gives an empty vector, which the caller asserts against.
std::vector<std::uint8_t> OwnBlock() {
    const auto exe = version::RunningExecutablePath();
    const std::uint32_t size = version::GetFileVersionInfoSize(exe);
    std::vector<std::uint8_t> block(size);
    if (size == 0 || !version::GetFileVersionInfo(exe, size, block.data())) block.clear();
    return block;
}

// Reads the 32-bit word at byte 4 * index. memcpy spares `p` any alignment demand; the result is
// in the host's byte order, so the expected constants assume a little-endian machine.
std::uint32_t Dword(const void* p, std::size_t index) {
    std::uint32_t v;
    std::memcpy(&v, static_cast<const std::uint8_t*>(p) + 4 * index, 4);
    return v;
}

}  // namespace

TEST(VersionInfo, KeyNamesInTheirOrder) {
    const char16_t* expected[] = {u"Comments",       u"CompanyName",      u"FileDescription", u"FileVersion",
                                  u"InternalName",   u"LegalCopyright",   u"LegalTrademarks", u"OriginalFilename",
                                  u"PrivateBuild",   u"ProductName",      u"ProductVersion",  u"SpecialBuild"};
    for (std::size_t i = 0; i < 12; ++i) EXPECT_EQ(std::u16string(version::KeyWordStr[i]), expected[i]) << i;
    // The enumerators must number the keys as the array does, counted from 0: ProductName is entry
    // 9 and SpecialBuild entry 11.
    EXPECT_EQ(static_cast<int>(TVerResourceKey::vrProductName), 9);
    EXPECT_EQ(static_cast<int>(TVerResourceKey::vrSpecialBuild), 11);
}

// An empty expected value marks a key for which the product tree holds no string. Five keys have
// text and seven have none, and a missing one must read as empty without an error.
TEST(VersionInfo, EveryKeyOfTheRunningExecutable) {
    const struct {
        TVerResourceKey key;
        const char* value;
    } rows[] = {
        {TVerResourceKey::vrComments, "奇麗に保存しよう"},
        {TVerResourceKey::vrCompanyName, ""},
        {TVerResourceKey::vrFileDescription, ""},
        {TVerResourceKey::vrFileVersion, "1.1.0.0"},
        {TVerResourceKey::vrInternalName, ""},
        {TVerResourceKey::vrLegalCopyright, "(C) 2013-2014 Tidybook Project"},
        {TVerResourceKey::vrLegalTrademarks, ""},
        {TVerResourceKey::vrOriginalFilename, ""},
        {TVerResourceKey::vrPrivateBuild, ""},
        {TVerResourceKey::vrProductName, "Tidybook"},
        {TVerResourceKey::vrProductVersion, "1.0.0.0"},
        {TVerResourceKey::vrSpecialBuild, ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(version::GetVersionInfo(row.key), row.value) << static_cast<int>(row.key);
}

// The embedded block read back through the three functions, checked
// against the documented layout rather than against our own writer.
TEST(VersionInfo, EmbeddedBlockHasTheWindowsLayout) {
    const auto block = OwnBlock();
    ASSERT_FALSE(block.empty());

#ifndef _WIN32
    // Root node: wLength = the whole block, wValueLength = sizeof(VS_FIXEDFILEINFO),
    // wType 0, key "VS_VERSION_INFO" padded to offset 40, then the signature.
    EXPECT_EQ(block[0] | (block[1] << 8), static_cast<int>(block.size()));
    // 0x34 is 52, the same length that the lookup of the root value must report below.
    EXPECT_EQ(block[2] | (block[3] << 8), 0x34);
    EXPECT_EQ(block[4] | (block[5] << 8), 0);
    const char16_t key[] = u"VS_VERSION_INFO";
    // Sixteen units are the 15 characters and the null. They fill bytes 6 to 37, which leaves 38
    // and 39 as padding before the value.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_EQ(block[6 + 2 * i] | (block[7 + 2 * i] << 8), key[i]) << i;
    // Word 10 starts at byte 40, where the root's value begins.
    EXPECT_EQ(Dword(block.data(), 10), 0xFEEF04BDu);
#endif

    const void* value = nullptr;
    std::uint32_t length = 0;
    ASSERT_TRUE(version::VerQueryValue(block, u"\\", &value, &length));
    ASSERT_EQ(length, 52u);
    EXPECT_EQ(Dword(value, 0), 0xFEEF04BDu);
    // Each version takes two words with two 16-bit parts apiece, the earlier part in the upper
    // half: 1, 1, 0, 0 gives 0x00010001 and 0.
    EXPECT_EQ(Dword(value, 2), 0x00010001u);  // file version 1.1
    EXPECT_EQ(Dword(value, 3), 0x00000000u);  //              .0.0
    EXPECT_EQ(Dword(value, 4), 0x00010000u);  // product version 1.0
    EXPECT_EQ(Dword(value, 5), 0x00000000u);
    EXPECT_EQ(Dword(value, 6), 0x3Fu);        // flag mask
    EXPECT_EQ(Dword(value, 7), 0u);           // no flags
    EXPECT_EQ(Dword(value, 8), 0x4u);         // 32-bit Windows
    EXPECT_EQ(Dword(value, 9), 0x1u);         // application

    ASSERT_TRUE(version::VerQueryValue(block, u"\\VarFileInfo\\Translation", &value, &length));
    EXPECT_EQ(length, 4u);
    // Language 0411 is the low word and code page 03A4 the high one, whereas the table's key in
    // the next path puts the language first.
    EXPECT_EQ(Dword(value, 0), 0x03A40411u);

    // A string's recorded length counts its terminating null.
    ASSERT_TRUE(version::VerQueryValue(block, u"\\StringFileInfo\\041103A4\\FileVersion", &value, &length));
    EXPECT_EQ(length, 8u);
    // Sixteen bytes are eight UTF-16 units, so the comparison takes in the terminating null.
    EXPECT_EQ(0, std::memcmp(value, u"1.1.0.0", 16));
    // Keys are found without regard to case, and missing ones are reported.
    EXPECT_TRUE(version::VerQueryValue(block, u"\\stringfileinfo\\041103a4\\productname", &value, &length));
    // Eight letters of "Tidybook" and the null.
    EXPECT_EQ(length, 9u);
    EXPECT_FALSE(version::VerQueryValue(block, u"\\StringFileInfo\\041103A4\\CompanyName", &value, &length));
    // The successful lookup before left 9 and a pointer in these variables, so 0 and null show
    // that a miss clears both.
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(value, nullptr);
    EXPECT_FALSE(version::VerQueryValue(block, u"\\StringFileInfo\\040904B0\\ProductName", &value, &length));
}

namespace {

using version::VersionNode;

// Matches the key exactly, letter case included, and returns a reference so that a case can alter
// the tree in place. A wrong key throws, so a mistyped case cannot pass as an unchanged block.
VersionNode& Child(VersionNode& node, std::u16string_view key) {
    for (auto& c : node.children)
        if (c.key == key) return c;
    throw std::logic_error("no such child");
}

// Every call starts from a new product tree, so the change made for one case cannot reach another.
// The change may set a length that disagrees with its value, which is how several cases get their
// damage.
std::vector<std::uint8_t> Crafted(const std::function<void(VersionNode&)>& change) {
    VersionNode root = version::ProductVersionTree();
    change(root);
    return version::SerialiseVersionBlock(root);
}

// Overwrites one 16-bit field, low byte first: 0xFFF0 is stored as F0 FF.
void SetWord(std::vector<std::uint8_t>& block, std::size_t at, std::uint16_t v) {
    block[at] = static_cast<std::uint8_t>(v & 0xFF);
    block[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// Offset of the first place where the key's characters stand, in steps of 2 because the text lies
// at even offsets. A node's three header words come right before its key: the length 6 bytes back,
// the value length 4 and the type 2.
std::size_t Find(const std::vector<std::uint8_t>& block, std::u16string_view key) {
    for (std::size_t i = 0; i + 2 * key.size() <= block.size(); i += 2)
        if (std::memcmp(block.data() + i, key.data(), 2 * key.size()) == 0) return i;
    throw std::logic_error("key not in block");
}

// One row of the table test. An empty string and nullopt are different outcomes in `expected`:
// with the first the call must return an empty text, with the second it must throw.
struct Case {
    const char* name;
    std::vector<std::uint8_t> block;
    TVerResourceKey key;
    std::optional<std::string> expected;  // nullopt: the error is raised
};

}  // namespace

TEST(VersionInfo, CraftedBlocks) {
    const std::string error = "情報の取得に失敗しました";
    std::vector<Case> cases;
    cases.push_back({"as built", Crafted([](VersionNode&) {}), TVerResourceKey::vrProductName, "Tidybook"});
    cases.push_back({"no VarFileInfo", Crafted([](VersionNode& r) { r.children.pop_back(); }),
                     TVerResourceKey::vrProductName, std::nullopt});
    cases.push_back({"VarFileInfo without Translation",
                     Crafted([](VersionNode& r) { Child(r, u"VarFileInfo").children.clear(); }),
                     TVerResourceKey::vrFileVersion, std::nullopt});
    // The Translation node exists but lists nothing, so there is no first entry to choose a table
    // by; this counts as an error, just as a missing node does.
    cases.push_back({"empty translation table",
                     Crafted([](VersionNode& r) {
                         Child(r, u"VarFileInfo").children[0] = version::TranslationNode({});
                     }),
                     TVerResourceKey::vrComments, std::nullopt});
    for (auto key : {TVerResourceKey::vrProductName, TVerResourceKey::vrFileVersion})
        cases.push_back({"first translation 0409/04B0, table only 041103A4",
                         Crafted([](VersionNode& r) {
                             // 0x04B00409 is language 0409 with code page 04B0, which leads to a
                             // table "040904B0" that the tree lacks. The result is empty although
                             // the second entry names a table that exists: there is no fallback to
                             // it.
                             Child(r, u"VarFileInfo").children[0] =
                                 version::TranslationNode({0x04B00409u, 0x03A40411u});
                         }),
                         key, ""});
    cases.push_back({"second translation ignored even when it names a table",
                     Crafted([](VersionNode& r) {
                         // Both tables exist here and differ in ProductName, so "Tidybook" proves
                         // that the first entry decides, where "Other" would betray the second.
                         Child(r, u"VarFileInfo").children[0] = version::TranslationNode({0x03A40411u, 0x04B00409u});
                         Child(r, u"StringFileInfo").children.push_back(version::BlockNode(
                             u"040904B0", {version::TextNode(u"ProductName", u"Other")}));
                     }),
                     TVerResourceKey::vrProductName, "Tidybook"});
    // Comments is the last string put into the table, so pop_back removes exactly the key that is
    // asked for.
    cases.push_back({"key missing from the table",
                     Crafted([](VersionNode& r) { Child(Child(r, u"StringFileInfo"), u"041103A4").children.pop_back(); }),
                     TVerResourceKey::vrComments, ""});
    cases.push_back({"other keys stay when one is missing",
                     Crafted([](VersionNode& r) { Child(Child(r, u"StringFileInfo"), u"041103A4").children.pop_back(); }),
                     TVerResourceKey::vrLegalCopyright, "(C) 2013-2014 Tidybook Project"});
    cases.push_back({"value of length 0",
                     Crafted([](VersionNode& r) {
                         // Index 2 is ProductName, after FileVersion and LegalCopyright.
                         auto& s = Child(Child(r, u"StringFileInfo"), u"041103A4").children[2];
                         s.valueLength = 0;
                         s.value.clear();
                     }),
                     TVerResourceKey::vrProductName, ""});
    cases.push_back({"value cut at its first null",
                     Crafted([](VersionNode& r) {
                         // The length 9 has to be given, four letters, a null and four letters,
                         // since a string built from the bare literal would end at the embedded
                         // null.
                         Child(Child(r, u"StringFileInfo"), u"041103A4").children[2] =
                             version::TextNode(u"ProductName", std::u16string(u"Tidy\0book", 9));
                     }),
                     TVerResourceKey::vrProductName, "Tidy"});
    cases.push_back({"value without its null: never past the recorded length",
                     Crafted([](VersionNode& r) {
                         auto& s = Child(Child(r, u"StringFileInfo"), u"041103A4").children[2];
                         // Only the recorded length changes. The remaining letters still follow in
                         // the block, so a reader that looked just for the null would return
                         // "Tidybook".
                         s.valueLength = 4;  // "Tidy" of "Tidybook\0"
                     }),
                     TVerResourceKey::vrProductName, "Tidy"});

    // Byte-level damage.
    auto built = Crafted([](VersionNode&) {});
    auto cut = built;
    // The root still records the full length, now about twice what is there, so the lookup refuses
    // the block before any inner node matters.
    cut.resize(built.size() / 2);
    cases.push_back({"block cut in half", cut, TVerResourceKey::vrProductName, std::nullopt});
    cases.push_back({"empty block", {}, TVerResourceKey::vrProductName, std::nullopt});
    auto longString = built;
    // The length word lies 6 bytes before the key. VarFileInfo comes after this node, so with its
    // length broken the translation is expected to be out of reach too, hence the error and not an
    // empty text.
    SetWord(longString, Find(built, u"StringFileInfo") - 6, 0xFFF0);  // claims more than its parent holds
    cases.push_back({"StringFileInfo longer than the block", longString, TVerResourceKey::vrProductName,
                     std::nullopt});
    auto zeroLength = built;
    // StringFileInfo keeps its own length here, so the translation behind it can still be found;
    // only the table is lost, and the value reads as empty.
    SetWord(zeroLength, Find(built, u"041103A4") - 6, 0);
    cases.push_back({"string table of length 0", zeroLength, TVerResourceKey::vrProductName, ""});
    auto valueOverrun = built;
    // Four bytes before the key is the value length; 0x7FFF claims 32767 characters. The node's
    // own length stays correct.
    SetWord(valueOverrun, Find(built, u"ProductName") - 4, 0x7FFF);  // value length past its node
    // The recorded length is passed on as the system does; the text still
    // ends at its null and never past the block.
    cases.push_back({"value length past its node", valueOverrun, TVerResourceKey::vrProductName, "Tidybook"});
    // Comments comes after ProductName in the table, so finding it shows that the walk steps by
    // node lengths and not by the damaged value length.
    cases.push_back({"value length past its node, other keys", valueOverrun, TVerResourceKey::vrComments,
                     "奇麗に保存しよう"});
    cases.push_back({"unterminated last value: read up to the block's end",
                     Crafted([](VersionNode& r) {
                         // The swap puts StringFileInfo behind VarFileInfo, and Comments is the
                         // last string of its table, so its value ends the whole block.
                         std::swap(r.children[0], r.children[1]);  // the string table last
                         auto& s = Child(Child(r, u"StringFileInfo"), u"041103A4").children.back();
                         // Three UTF-16 units, low byte first. With neither a null nor a usable
                         // length to stop at, only the end of the block limits the reading.
                         s.value = {'a', 0, 'b', 0, 'c', 0};    // no null, and nothing after it
                         s.valueLength = 0x7FFF;
                     }),
                     TVerResourceKey::vrComments, "abc"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.expected) {
            // The block is handed over directly, with no file in between, so damage reaches the
            // lookup that ReadBlock would have turned away.
            EXPECT_EQ(version::VersionBlockValue(c.block, c.key), *c.expected);
        } else {
            try {
                version::VersionBlockValue(c.block, c.key);
                // Reached only when nothing was thrown. ADD_FAILURE records the failure and lets
                // the remaining cases run, where FAIL would leave the test.
                ADD_FAILURE() << "no error raised";
            } catch (const platform::Error& e) {
                EXPECT_EQ(e.what(), error);
            }
        }
    }
}
