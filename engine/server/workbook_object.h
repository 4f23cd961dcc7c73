#pragma once
// An open workbook, its sheet collections (all sheets, or worksheets only)
// and the application's collection of open workbooks.
#include <memory>

#include "automation/dispatch.h"
#include "engine/server/excel_state.h"

namespace engine::server {

class WorkbookObject : public automation::Dispatch {
public:
    WorkbookObject(std::shared_ptr<ExcelState> excel, std::shared_ptr<OpenWorkbook> workbook);
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

private:
    std::shared_ptr<ExcelState> excel_;
    std::shared_ptr<OpenWorkbook> workbook_;
};

class SheetsObject : public automation::Dispatch {
public:
    // worksheetsOnly: Excel's Worksheets collection, which holds worksheets
    // alone (no chart, dialog or Excel 4 macro sheets).
    SheetsObject(std::shared_ptr<OpenWorkbook> workbook, bool worksheetsOnly);
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

    // The item at a 1-based position of the collection; IndexOutOfRange past the end.
    automation::Variant Item(const automation::Variant& position) const;

private:
    std::vector<std::size_t> Members() const;  // indexes among all sheets

    std::shared_ptr<OpenWorkbook> workbook_;
    bool worksheetsOnly_;
};

class WorkbooksObject : public automation::Dispatch {
public:
    explicit WorkbooksObject(std::shared_ptr<ExcelState> excel);
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

private:
    std::shared_ptr<ExcelState> excel_;
};

}  // namespace engine::server
