#include "engine/server/workbook_object.h"

#include "engine/model/excel_window.h"
#include "engine/open/open_workbook.h"
#include "engine/passwords/find_password.h"
#include "engine/server/members.h"
#include "engine/server/sheet_object.h"
#include "platform/error.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace engine::server {

using automation::CallKind;
using automation::DispatchPtr;
using automation::Variant;


// --- workbook ---------------------------------------------------------------

WorkbookObject::WorkbookObject(std::shared_ptr<ExcelState> excel, std::shared_ptr<OpenWorkbook> workbook)
    : excel_(std::move(excel)), workbook_(std::move(workbook)) {}

Variant WorkbookObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    const bool put = kind == CallKind::Put;
    if (Is(member, "Close") && !put) {
        // Closing never saves: a run saves explicitly, and a failure before
        // its save must leave the file as it was.
        ExpectArgs(args, 0);
        if (workbook_->document) excel_->Close(workbook_);
        return {};
    }
    document::Document& doc = workbook_->Document();
    if ((Is(member, "Sheets") || Is(member, "Worksheets")) && kind == CallKind::Get) {
        const auto sheets = std::make_shared<SheetsObject>(workbook_, Is(member, "Worksheets"));
        if (args.empty()) return DispatchPtr(sheets);
        ExpectArgs(args, 1);
        return sheets->Item(args[0]);
    }
    if (Is(member, "Saved")) {
        if (put) {
            workbook_->saved = PutValue(args).ToBool();
            return {};
        }
        ExpectArgs(args, 0);
        return workbook_->saved.value_or(!doc.Changed());
    }
    if (Is(member, "Save") && !put) {
        ExpectArgs(args, 0);
        // Excel never leaves a hidden sheet on top.
        model::KeepActiveTabVisible(doc.Views());
        if (excel_->saveHook.saving) excel_->saveHook.saving(doc);
        if (!excel_->saveHook.write) return {};
        try {
            doc.Save();
        } catch (const ::platform::Error& e) {
            throw Failed(e.what());
        }
        workbook_->saved = true;
        return {};
    }
    if (Is(member, "Name") && kind == CallKind::Get) {
        ExpectArgs(args, 0);
        return platform::Utf8FromPath(doc.Path().filename());
    }
    if (Is(member, "FullName") && kind == CallKind::Get) {
        ExpectArgs(args, 0);
        return platform::ShownPath(doc.Path());
    }
    throw automation::Error::UnknownName(std::string(member));
}

// --- sheet collections --------------------------------------------------------

SheetsObject::SheetsObject(std::shared_ptr<OpenWorkbook> workbook, bool worksheetsOnly)
    : workbook_(std::move(workbook)), worksheetsOnly_(worksheetsOnly) {}

// Worked out again on each call, so positions follow the current sheet list. With a worksheet, a
// chart and a worksheet, Worksheets gives {0, 2} and Sheets gives {0, 1, 2}.
std::vector<std::size_t> SheetsObject::Members() const {
    std::vector<std::size_t> members;
    const auto& sheets = workbook_->Document().Views().sheets;
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (!worksheetsOnly_ || sheets[i].kind == model::SheetKind::Worksheet) members.push_back(i);
    return members;
}

Variant SheetsObject::Item(const Variant& position) const {
    const auto members = Members();
    if (std::holds_alternative<std::string>(position.value())) {
        // By name, as Excel allows: Sheets("Sheet1").
        const auto& sheets = workbook_->Document().Views().sheets;
        // Only members are searched: a chart sheet's name is out of range in Worksheets though
        // Sheets finds it.
        for (std::size_t i : members)
            if (platform::EqualsIgnoreCase(sheets[i].name, position.ToString()))
                return DispatchPtr(std::make_shared<SheetObject>(workbook_, i));
        throw automation::Error::IndexOutOfRange();
    }
    const int k = position.ToInt();
    // The test for k < 1 must stay: 0 would pass the size test and index members[-1]. In the
    // example of {0, 2}, position 2 gives sheet 2, the third of the workbook.
    if (k < 1 || static_cast<std::size_t>(k) > members.size()) throw automation::Error::IndexOutOfRange();
    return DispatchPtr(std::make_shared<SheetObject>(workbook_, members[k - 1]));
}

Variant SheetsObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    if (kind != CallKind::Get) throw automation::Error::UnknownName(std::string(member));
    if (Is(member, "Count")) {
        ExpectArgs(args, 0);
        return static_cast<std::int32_t>(Members().size());
    }
    if (Is(member, "Item")) {
        ExpectArgs(args, 1);
        return Item(args[0]);
    }
    throw automation::Error::UnknownName(std::string(member));
}

// --- workbooks ------------------------------------------------------------------

WorkbooksObject::WorkbooksObject(std::shared_ptr<ExcelState> excel) : excel_(std::move(excel)) {}

Variant WorkbooksObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    if (Is(member, "Open") && kind != CallKind::Put) {
        // The options of Excel's Open (read-only, passwords...) are not served:
        // a password comes from the run's source, never from the caller.
        ExpectArgs(args, 1);
        auto workbook = std::make_shared<OpenWorkbook>();
        try {
            workbook->document = open::OpenWorkbook(platform::SystemPath(args[0].ToString()), excel_->passwords.get());
        } catch (const passwords::Stopped& e) {
            throw automation::Error(automation::ErrorCode::Cancelled, e.what());
        } catch (const passwords::PasswordNeeded& e) {
            throw automation::Error(automation::ErrorCode::PasswordRefused, e.what());
        } catch (const passwords::WrongPassword& e) {
            throw automation::Error(automation::ErrorCode::PasswordRefused, e.what());
        } catch (const ::platform::Error& e) {
            throw Failed(e.what());
        }
        excel_->workbooks.push_back(workbook);
        return DispatchPtr(std::make_shared<WorkbookObject>(excel_, workbook));
    }
    if (Is(member, "Count") && kind == CallKind::Get) {
        ExpectArgs(args, 0);
        return static_cast<std::int32_t>(excel_->workbooks.size());
    }
    if (Is(member, "Item") && kind == CallKind::Get) {
        ExpectArgs(args, 1);
        const int k = args[0].ToInt();
        if (k < 1 || static_cast<std::size_t>(k) > excel_->workbooks.size()) throw automation::Error::IndexOutOfRange();
        return DispatchPtr(std::make_shared<WorkbookObject>(excel_, excel_->workbooks[k - 1]));
    }
    throw automation::Error::UnknownName(std::string(member));
}

}  // namespace engine::server
