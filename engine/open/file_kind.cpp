/*
 * Reads at most 4096 bytes from the start of a file and tests them against one format after
 * another; the first match decides.
 */
#include "engine/open/file_kind.h"

#include <algorithm>
#include <fstream>

#include "engine/biff/xls_document.h"
#include "engine/spreadsheetml/sniff.h"
#include "platform/error.h"

namespace engine::open {

namespace {

constexpr std::size_t kHead = 4096;  // enough for any text format's root element

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

}  // namespace

FileKind SniffFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw platform::Error("ファイルを読み込めません");
    std::string head(kHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    // A file shorter than the buffer is no error. Cutting head to the bytes read keeps the zero
    // padding away from the checks below.
    head.resize(static_cast<std::size_t>(in.gcount()));

    // A local file header, the end record that starts an archive without entries, and the marker
    // of a split archive.
    if (StartsWith(head, "PK\x03\x04") || StartsWith(head, "PK\x05\x06") || StartsWith(head, "PK\x07\x08"))
        return FileKind::Zip;
    if (StartsWith(head, "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return FileKind::Compound;
    if (biff::IsBareBiffStream(head)) return FileKind::OldBiff;
    if (spreadsheetml::IsSpreadsheetMl(head)) return FileKind::SpreadsheetMl;
    if (spreadsheetml::IsHtml(head)) return FileKind::Html;
    return FileKind::NotWorkbook;
}

}  // namespace engine::open
