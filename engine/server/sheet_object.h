#pragma once
// A sheet of an open workbook (worksheet, chart sheet, dialog or macro
// sheet), and the one-cell range that Cells returns.
#include <memory>

#include "automation/dispatch.h"
#include "engine/server/excel_state.h"

namespace engine::server {

class SheetObject : public automation::Dispatch {
public:
    SheetObject(std::shared_ptr<OpenWorkbook> workbook, std::size_t index);  // index among all sheets, 0-based
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

private:
    std::shared_ptr<OpenWorkbook> workbook_;
    std::size_t index_;
};

class RangeObject : public automation::Dispatch {
public:
    RangeObject(std::shared_ptr<OpenWorkbook> workbook, std::size_t sheet, int row, int column);
    automation::Variant Invoke(std::string_view member, automation::CallKind kind,
                               std::span<const automation::Variant> args) override;

private:
    std::shared_ptr<OpenWorkbook> workbook_;
    std::size_t sheet_;
    int row_, column_;
};

}  // namespace engine::server
