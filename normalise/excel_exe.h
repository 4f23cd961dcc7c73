#pragma once
#include "normalise/run_options.h"
#include "normalise/run_services.h"
#include "normalise/workbook_list.h"

namespace normalise {

// The path of the workbook at list position `index`: the list's folder
// without a trailing delimiter, one delimiter, the item.
std::string WorkbookPath(const WorkbookList& list, int index);

// Normalises one workbook through a fresh "Excel.Application" instance:
// open, walk the sheets, activate the final sheet, save, close, quit.
// Returns what became of the save step (a refused save ends neither the
// workbook's clean-up nor the run). Any other failure leaves after the
// clean-up as a WorkbookFailure naming the workbook and the step; a server
// that cannot be started, as a RunFailure.
SaveStep Excel_Exe(int Exe_Index, const WorkbookList& FileListBoxExe, const RunOptions& options,
                   const RunServices& services);

}  // namespace normalise
