/*
 * Answers automation calls on a sheet and on the single cell that its Cells member returns. Both
 * objects hold only positions beside a shared OpenWorkbook and look the sheet up at each call, so
 * they act on the workbook's present state. Each call first asks for the document, so a closed
 * workbook fails there whatever the member. A name that matches no branch, or comes with the wrong
 * kind of call, ends in UnknownName.
 */
#include "engine/server/sheet_object.h"

#include "engine/model/excel_window.h"
#include "engine/model/cell_ref.h"
#include "engine/server/members.h"

namespace engine::server {

using automation::CallKind;
using automation::Variant;
using model::SheetKind;

namespace {

const char* ClassName(SheetKind kind) {
    switch (kind) {
        case SheetKind::Worksheet: return "Worksheet";
        case SheetKind::Chartsheet: return "Chart";
        case SheetKind::Dialogsheet: return "DialogSheet";
        case SheetKind::Macrosheet: return "Worksheet";
    }
    // Reached only by a kind not listed above.
    return "Worksheet";
}

// For other kinds the Cells branch is passed over, so the member is reported as an unknown name.
bool HasCells(SheetKind kind) { return kind == SheetKind::Worksheet || kind == SheetKind::Macrosheet; }

}  // namespace

SheetObject::SheetObject(std::shared_ptr<OpenWorkbook> workbook, std::size_t index)
    : workbook_(std::move(workbook)), index_(index) {}

Variant SheetObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    document::Document& doc = workbook_->Document();
    // at() throws if the index is past the last sheet.
    model::Sheet& sheet = doc.Views().sheets.at(index_);
    if (Is(member, "Activate") && kind != CallKind::Put) {
        ExpectArgs(args, 0);
        // Excel refuses to activate a hidden sheet; here it is activated so
        // that the window operations tidy it too, and the save makes a
        // visible sheet active again.
        model::ActivateTab(doc.Views(), index_);
        return {};
    }
    if (Is(member, "Index") && kind == CallKind::Get) {
        ExpectArgs(args, 0);
        // Excel counts sheets from 1, so index_ 0 is reported as 1.
        return static_cast<std::int32_t>(index_ + 1);
    }
    if (Is(member, "Name") && kind == CallKind::Get) {
        ExpectArgs(args, 0);
        return sheet.name;
    }
    if (Is(member, "Visible") && kind == CallKind::Get) {
        ExpectArgs(args, 0);
        // Excel's XlSheetVisibility.
        switch (sheet.visibility) {
            case model::Visibility::Visible: return std::int32_t{-1};
            case model::Visibility::Hidden: return std::int32_t{0};
            case model::Visibility::VeryHidden: return std::int32_t{2};
        }
        return std::int32_t{-1};
    }
    if (Is(member, "Cells") && kind == CallKind::Get && HasCells(sheet.kind)) {
        // Cells(n): the n-th cell counting along the rows; Cells(row, column).
        if (args.size() == 1) {
            const std::int64_t n = args[0].ToInt();
            // The product is taken in 64 bits: 1,048,576 rows by 16,384 columns make
            // 17,179,869,184 cells, more than 32 bits hold.
            if (n < 1 || n > std::int64_t{model::kMaxRow} * model::kMaxColumn) throw MethodFailed(ClassName(sheet.kind), "Cells");
            // Subtracting 1 before dividing keeps the last column in its own row. With 16,384
            // columns, n = 16384 gives row 1, column 16384, and n = 16385 gives row 2, column 1.
            return automation::DispatchPtr(std::make_shared<RangeObject>(
                workbook_, index_, static_cast<int>((n - 1) / model::kMaxColumn + 1),
                static_cast<int>((n - 1) % model::kMaxColumn + 1)));
        }
        ExpectArgs(args, 2);
        const int row = args[0].ToInt(), column = args[1].ToInt();
        // Checked here, before the object is made, so a RangeObject from either form of Cells lies
        // within the grid.
        if (row < 1 || row > model::kMaxRow || column < 1 || column > model::kMaxColumn)
            throw MethodFailed(ClassName(sheet.kind), "Cells");
        return automation::DispatchPtr(std::make_shared<RangeObject>(workbook_, index_, row, column));
    }
    throw automation::Error::UnknownName(std::string(member));
}

RangeObject::RangeObject(std::shared_ptr<OpenWorkbook> workbook, std::size_t sheet, int row, int column)
    : workbook_(std::move(workbook)), sheet_(sheet), row_(row), column_(column) {}

Variant RangeObject::Invoke(std::string_view member, CallKind kind, std::span<const Variant> args) {
    document::Document& doc = workbook_->Document();
    if (Is(member, "Select") && kind != CallKind::Put) {
        // Three conditions must hold together: this sheet is the active tab, and the cell is in
        // row 1 and column 1. A caller therefore has to activate the sheet before selecting.
        ExpectArgs(args, 0);
        // As in Excel, only a cell of the active sheet can be selected. The
        // engine selects A1 only, the one cell a run asks for.
        if (model::ActiveTab(doc.Views()) != sheet_ || row_ != 1 || column_ != 1)
            throw MethodFailed("Range", "Select");
        // The row and column need not be passed on, since the test above leaves only A1. The
        // selection is set in the sheet's first window view.
        model::SelectA1(model::FirstWindowView(doc.Views().sheets[sheet_]));
        return true;
    }
    if (Is(member, "Row") && kind == CallKind::Get) return static_cast<std::int32_t>(row_);
    if (Is(member, "Column") && kind == CallKind::Get) return static_cast<std::int32_t>(column_);
    if (Is(member, "Address") && kind == CallKind::Get) {
        // The reference takes the column first, then the row. Row 12, column 28 is formatted as
        // AB12; the first digit is at position 2, so the parts AB and 12 become $AB$12.
        std::string a = model::FormatCellRef({column_, row_});
        const auto digits = a.find_first_of("0123456789");
        return "$" + a.substr(0, digits) + "$" + a.substr(digits);
    }
    throw automation::Error::UnknownName(std::string(member));
}

}  // namespace engine::server
