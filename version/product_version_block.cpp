/*
 * Builds the version tree from the product constants: fixed numbers, one string table and one
 * translation. Language and code page go in twice, as the table's key and as the translation's
 * value, and the two must agree for a reader that gets from the translation to the table.
 */
#include "version/product_version_block.h"

#include "version/product_values.h"
#include "version/utf16.h"

#include <cstdio>

namespace version {

VersionNode ProductVersionTree() {
    FixedFileInfo fixed;
    for (int i = 0; i < 4; ++i) {
        fixed.fileVersion[i] = product::FileVersion[i];
        fixed.productVersion[i] = product::ProductVersion[i];
    }
    char table[9];
    // Eight hex digits and the null fill the nine chars: 0x0411 and 0x03A4 give "041103A4".
    std::snprintf(table, sizeof table, "%04X%04X", unsigned(product::Language), unsigned(product::CodePage));

    std::vector<VersionNode> strings;
    // Order matters to the tests, which take ProductName by index 2 and Comments as the last
    // string.
    strings.push_back(TextNode(u"FileVersion", Utf8ToUtf16(product::FileVersionText)));
    strings.push_back(TextNode(u"LegalCopyright", Utf8ToUtf16(product::LegalCopyright)));
    strings.push_back(TextNode(u"ProductName", Utf8ToUtf16(product::ProductName)));
    strings.push_back(TextNode(u"ProductVersion", Utf8ToUtf16(product::ProductVersionText)));
    strings.push_back(TextNode(u"Comments", Utf8ToUtf16(product::Comments)));

    std::vector<VersionNode> tables;
    tables.push_back(BlockNode(Utf8ToUtf16(table), std::move(strings)));

    std::vector<VersionNode> vars;
    // The language is the low word, the code page the high one: 0x03A40411.
    vars.push_back(TranslationNode({std::uint32_t(product::Language) | (std::uint32_t(product::CodePage) << 16)}));

    std::vector<VersionNode> top;
    top.push_back(BlockNode(u"StringFileInfo", std::move(tables)));
    top.push_back(BlockNode(u"VarFileInfo", std::move(vars)));
    return RootNode(fixed, std::move(top));
}

}  // namespace version
