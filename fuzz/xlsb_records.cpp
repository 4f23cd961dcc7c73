// The BIFF12 record reader, the workbook part reader and a sheet part's
// views block, in memory. The first byte picks what the rest is: a workbook
// part, or a sheet part of a kind. Where a sheet part reads, its views are
// tidied through the part editor and the edited part must read back tidy,
// with a second tidy changing nothing.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/xlsb/record_stream.h"
#include "engine/xlsb/sheet_edit.h"
#include "engine/xlsb/sheet_part.h"
#include "engine/xlsb/workbook_part.h"
#include "fuzz/tidy_check.h"
#include "platform/error.h"

namespace {

using namespace engine;

xlsb::SheetPart ReadSheet(const std::string& bytes, model::SheetKind kind) {
    std::size_t at = 0;
    // Small chunks, as an inflating reader may deliver them.
    xlsb::RecordStream stream(
        [&](char* buffer, std::size_t n) {
            n = std::min<std::size_t>({n, bytes.size() - at, 1000});
            std::memcpy(buffer, bytes.data() + at, n);
            at += n;
            return n;
        },
        xlsb::kMaxSheetPrefix);
    return xlsb::ReadSheetPart(stream, "xl/worksheets/sheet1.bin", kind);
}

model::WorkbookViews OneSheetBook(model::Sheet sheet) {
    model::WorkbookViews book;
    book.windows.emplace_back();
    book.sheets.push_back(std::move(sheet));
    return book;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

    if (data[0] >= 0x80) {
        try {
            xlsb::RecordStream records(bytes);
            while (records.Next()) {
            }
            const xlsb::WorkbookPart part = xlsb::ReadWorkbookPart(bytes, "xl/workbook.bin");
            const model::WorkbookViews before = xlsb::WorkbookModel(part);
            model::WorkbookViews after = before;
            for (model::Window& w : after.windows) w.activeTab = w.firstTab = 0;
            xlsb::WorkbookPartEdit(part, before, after);
        } catch (const platform::Error&) {
        }
        return 0;
    }

    const auto kind = static_cast<model::SheetKind>(data[0] % 4);
    xlsb::SheetPart part;
    try {
        part = ReadSheet(bytes, kind);
    } catch (const platform::Error&) {
        return 0;
    }
    const model::WorkbookViews before = OneSheetBook(xlsb::SheetModel(part, 1));
    model::WorkbookViews after = before;
    fuzz::Tidy(after);
    std::optional<ooxml::PrefixEdit> edit;
    try {
        edit = xlsb::SheetPartEdit(part, before.sheets[0], after.sheets[0]);
    } catch (const platform::Error&) {
        return 0;  // a view the part cannot hold
    }
    if (!edit) return 0;
    if (edit->oldPrefixLength > bytes.size()) std::abort();
    const std::string tidied = edit->newPrefix + bytes.substr(edit->oldPrefixLength);

    xlsb::SheetPart again;
    try {
        again = ReadSheet(tidied, kind);
    } catch (const platform::Error&) {
        std::abort();  // the edited part must read
    }
    const model::WorkbookViews reread = OneSheetBook(xlsb::SheetModel(again, 1));
    model::WorkbookViews second = reread;
    fuzz::Tidy(second);
    if (!model::SameViews(reread, second)) std::abort();
    return 0;
}
