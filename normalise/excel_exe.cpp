#include "normalise/excel_exe.h"

#include <exception>
#include <new>

#include "automation/ole_object.h"
#include "normalise/messages.h"
#include "normalise/workbook_failure.h"
#include "platform/paths.h"

namespace normalise {

using automation::OleObject;

std::string WorkbookPath(const WorkbookList& list, int index) {
    return platform::JoinPath(list.Directory(), list.Item(index));
}

namespace {

// The walk takes its count from all sheets but its items from the
// worksheets. In a workbook that also has other sheets (chart sheets), the
// worksheets run out first: that ends the walk, and tells the final
// activation to find the sheet active on opening among all sheets (and,
// without any worksheet, the first sheet among them too).
bool NextWorksheet(const OleObject& workbook, int k, OleObject& sheet) {
    try {
        sheet = workbook.GetObject("WorkSheets", {k});
        return true;
    } catch (const automation::Error& e) {
        // Just an index past the end counts as the end of the walk. Another error is passed on, so
        // that a real failure is not taken for a workbook with fewer worksheets.
        if (e.code() != automation::ErrorCode::IndexOutOfRange) throw;
        return false;
    }
}

// Excel's XlSheetVisibility: xlSheetVisible.
constexpr int kSheetVisible = -1;

// The first sheet a person sees, for a workbook without a worksheet to put
// first (chart sheets only): the first visible one among all `n` sheets, as
// Excel itself shows a workbook whose first sheets are hidden. Without one,
// the sheet active on opening.
OleObject FirstVisibleSheet(const OleObject& workbook, int n, int activeOnOpen) {
    for (int k = 1; k <= n; ++k) {
        OleObject sheet = workbook.GetObject("sheets", {k});
        if (sheet.Get("Visible").ToInt() == kSheetVisible) return sheet;
    }
    return workbook.GetObject("sheets", {activeOnOpen});
}

}  // namespace

SaveStep Excel_Exe(int Exe_Index, const WorkbookList& FileListBoxExe, const RunOptions& options,
                   const RunServices& services) {
    const std::string name = FileListBoxExe.Item(Exe_Index);
    OleObject Excel;
    try {
        Excel = services.servers.CreateOleObject("Excel.Application");
    } catch (...) {
        throw RunFailure(ServerFailureText(name, std::current_exception()));
    }
    OleObject ExcelWorkBook;
    OleObject ExcelWorkSheet;
    SaveStep save;
    std::exception_ptr failure;
    // Where the guarded part is, for a failure's message.
    WorkbookStep step = WorkbookStep::Open;
    int walked = 0;

    try {
        Excel.Put("Visible", true);
        Excel.GetObject("Workbooks").Call("Open", {WorkbookPath(FileListBoxExe, Exe_Index)});
        step = WorkbookStep::ReadSheets;
        ExcelWorkBook = Excel.GetObject("ActiveWorkBook");
        const int ExcelWorkSheet_OrgNo = Excel.GetObject("ActiveSheet").Get("Index").ToInt();

        const int n = ExcelWorkBook.GetObject("sheets").Get("count").ToInt();
        bool onlyWorksheets = true;
        int worksheets = 0;
        step = WorkbookStep::TidySheet;
        for (int k = 1; k <= n; ++k) {
            walked = k;
            if (!NextWorksheet(ExcelWorkBook, k, ExcelWorkSheet)) {
                onlyWorksheets = false;
                break;
            }
            ++worksheets;
            ExcelWorkSheet.Call("Activate");
            const int ExcelWorkSheet_OrgZoom = Excel.GetObject("ActiveWindow").Get("Zoom").ToInt();

            if (options.cell == CellChoice::SelectA1) {
                Excel.GetObject("ActiveWindow").Put("ScrollRow", 1);
                Excel.GetObject("ActiveWindow").Put("ScrollColumn", 1);
                ExcelWorkSheet.GetObject("Cells", {1}).Call("Select");
            }

            switch (options.view) {
                case ViewChoice::Normal: Excel.GetObject("ActiveWindow").Put("View", 1); break;
                case ViewChoice::PageBreakPreview: Excel.GetObject("ActiveWindow").Put("View", 2); break;
                case ViewChoice::PageLayout:
                    try {
                        Excel.GetObject("ActiveWindow").Put("View", 3);
                    } catch (const std::exception&) {
                        services.dialogs.ShowMessage(kPageLayoutMessage);
                    }
                    break;
                case ViewChoice::Unchanged: break;
            }

            switch (options.zoom) {
                case ZoomChoice::Zoom100: Excel.GetObject("ActiveWindow").Put("Zoom", 100); break;
                case ZoomChoice::Specified: Excel.GetObject("ActiveWindow").Put("Zoom", options.zoomText); break;
                case ZoomChoice::Unchanged: Excel.GetObject("ActiveWindow").Put("Zoom", ExcelWorkSheet_OrgZoom); break;
            }
        }

        step = WorkbookStep::FinalSheet;
        if (options.sheet == SheetChoice::FirstSheet && worksheets > 0)
            ExcelWorkSheet = ExcelWorkBook.GetObject("WorkSheets", {1});
        else if (options.sheet == SheetChoice::FirstSheet)
            ExcelWorkSheet = FirstVisibleSheet(ExcelWorkBook, n, ExcelWorkSheet_OrgNo);
        else if (onlyWorksheets)
            ExcelWorkSheet = ExcelWorkBook.GetObject("WorkSheets", {ExcelWorkSheet_OrgNo});
        else
            ExcelWorkSheet = ExcelWorkBook.GetObject("sheets", {ExcelWorkSheet_OrgNo});
        ExcelWorkSheet.Call("Activate");

        try {
            Excel.GetObject("ActiveWorkBook").Put("Saved", true);
            Excel.GetObject("ActiveWorkBook").Call("Save");
            save.saved = true;
        } catch (const std::bad_alloc&) {
            // A refused save is not the run's failure; the caller lists it, with its reason.
            save.refusal = FailureReason(std::current_exception());
        } catch (const std::exception& e) {
            save.refusal = e.what();
            if (save.refusal.empty()) save.refusal = "保存が拒否されました（理由は示されませんでした）";
        }
    } catch (...) {
        failure = std::current_exception();
    }

    try {
        ExcelWorkBook.Call("Close");
    } catch (const std::exception&) {
    }
    ExcelWorkBook.Release();
    ExcelWorkSheet.Release();
    try {
        Excel.Call("Quit");
    } catch (const std::exception&) {
    }
    Excel.Release();

    if (failure) throw WorkbookFailure(WorkbookFailureText(name, step, walked, failure));
    return save;
}

}  // namespace normalise
