/*
 * Looks up one version string of an executable and returns it as UTF-8. The file's version block
 * is read into a buffer, its translation entry selects the string table, and the table and key
 * names form the path of the final query. Query results are used as pointers into the block, so
 * the block must outlive the lookup.
 */
#include "version/version_info.h"

#include "platform/error.h"
#include "version/executable_path.h"
#include "version/file_version_info.h"
#include "version/utf16.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace version {

std::string VersionBlockValue(std::span<const std::uint8_t> block, TVerResourceKey keyWord) {
    const void* translation = nullptr;
    std::uint32_t length = 0;
    if (!VerQueryValue(block, u"\\VarFileInfo\\Translation", &translation, &length) || length == 0)
        throw platform::Error("情報の取得に失敗しました");

    // Only the first entry counts: low word language, high word code page.
    std::uint8_t entry[4] = {};
    // Copies at most four bytes; a shorter entry leaves the remaining ones zero.
    std::memcpy(entry, translation, std::min<std::uint32_t>(length, 4));
    const unsigned language = entry[0] | (entry[1] << 8);
    const unsigned codePage = entry[2] | (entry[3] << 8);
    char table[16];
    // Bytes 11 04 A4 03 give language 0x0411 and code page 0x03A4, hence "041103A4". The zero
    // padding keeps the name at eight digits.
    std::snprintf(table, sizeof table, "%04X%04X", language, codePage);

    std::u16string path = u"\\StringFileInfo\\";
    path += Utf8ToUtf16(std::string_view(table, 8));
    path += u"\\";
    // A key outside the enumeration makes at() throw std::out_of_range.
    path += KeyWordStr.at(static_cast<std::size_t>(keyWord));

    const void* text = nullptr;
    if (!VerQueryValue(block, path, &text, &length) || length == 0) return {};
    // Up to the terminating null, and never past the reported length nor the block.
    const auto* start = static_cast<const std::uint8_t*>(text);
    // Whole 16-bit units from the text to the block's end; halving drops an odd last byte, so
    // reading both bytes of a unit stays inside.
    const std::size_t available = static_cast<std::size_t>(block.data() + block.size() - start) / 2;
    std::u16string value;
    for (std::size_t i = 0; i < length && i < available; ++i) {
        const char16_t c = static_cast<char16_t>(start[2 * i] | (start[2 * i + 1] << 8));
        if (c == 0) break;
        value.push_back(c);
    }
    return Utf16ToUtf8(value);
}

std::string GetVersionInfo(TVerResourceKey keyWord, const std::filesystem::path& file) {
    const std::uint32_t size = GetFileVersionInfoSize(file);
    if (size == 0) return {};
    std::vector<std::uint8_t> buffer(size);  // released on every path, the error's too
    if (!GetFileVersionInfo(file, size, buffer.data())) return {};
    return VersionBlockValue(buffer, keyWord);
}

std::string GetVersionInfo(TVerResourceKey keyWord) {
    return GetVersionInfo(keyWord, RunningExecutablePath());
}

}  // namespace version
